/*
 * Runs the fixture program in the test's folder; Text and WaitText read through the window handle
 * Start stores, which Launch alone leaves unset.
 */
#include "fixture_run.h"

bool FixtureRun::Launch(const uidrv::EnvVars& env)
{
    uidrv::LaunchSpec spec;
    spec.exe = e2e::ModuleDir() + "\\kxfixture.exe";
    spec.workDir = m_folder.Path();
    spec.env = env;
    return m_process.Launch(spec);
}

bool FixtureRun::Start(const uidrv::EnvVars& env)
{
    if (!Launch(env))
        return false;
    m_hwndMain = uidrv::FindMainWindow(m_process.Pid(), kStartMs);
    return m_hwndMain != nullptr;
}

std::string FixtureRun::Text(int id) const
{
    // The marker keeps an unanswered read distinct from an empty control.
    return uidrv::ControlText(m_hwndMain, id).value_or("<no answer>");
}

bool FixtureRun::WaitText(int id, const std::string& expected) const
{
    return uidrv::WaitUntil([&] { return Text(id) == expected; }, kWaitMs);
}

DWORD FixtureRun::WaitExitStatus() const
{
    // Preset, so a wait that stores no status returns kNoExitCode.
    DWORD dwStatus = kNoExitCode;
    m_process.WaitExit(kWaitMs, &dwStatus);
    return dwStatus;
}
