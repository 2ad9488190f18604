#include "karovex_run.h"

CallLog ParseCallLog(const std::string& text)
{
    CallLog log;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    {
        sim::LogLine line;
        if (sim::ParseLogLine(std::string_view(text).substr(start, end - start), line))
            log.push_back(line);
    }
    return log;
}

std::vector<std::string> CallNames(const CallLog& log)
{
    std::vector<std::string> names;
    for (const auto& line : log)
        if (line.call != "!")
            names.push_back(line.call);
    return names;
}

size_t CountCalls(const CallLog& log, const std::string& call)
{
    size_t n = 0;
    for (const auto& line : log)
        n += line.call == call;
    return n;
}

void KarovexRun::SetUp()
{
    const std::string bin = e2e::BinDir();
    for (const char* file : {"Karovex.exe", "VXReadcarder.dll"})
        ASSERT_TRUE(m_folder.CopyIn(bin + "\\" + file)) << "missing " << bin << "\\" << file;
}

bool KarovexRun::Launch(const CScenario& scenario)
{
    const std::string scenarioFile = m_folder.File("scenario.txt");
    if (!e2e::WriteTextFile(scenarioFile, scenario.Text()))
        return false;
    uidrv::LaunchSpec spec;
    spec.exe = m_folder.File("Karovex.exe");
    spec.workDir = m_folder.Path();
    spec.env = {{"VXSIM_SCENARIO", scenarioFile}, {"VXSIM_LOG", m_folder.File("calls.log")}};
    return m_process.Launch(spec);
}

bool KarovexRun::Start(const CScenario& scenario)
{
    if (!Launch(scenario))
        return false;
    m_hwndMain = uidrv::FindMainWindow(m_process.Pid(), kStartMs);
    return m_hwndMain != nullptr;
}

std::string KarovexRun::Label(int id) const
{
    return uidrv::ControlText(m_hwndMain, id).value_or("<no answer>");
}

std::vector<std::string> KarovexRun::LabelTexts() const
{
    std::vector<std::string> texts;
    for (const auto& control : uidrv::ListControls(m_hwndMain))
        texts.push_back(control.text);
    return texts;
}

DWORD KarovexRun::WaitExitStatus() const
{
    DWORD dwStatus = kNoExitCode;
    m_process.WaitExit(kWaitMs, &dwStatus);
    return dwStatus;
}

CallLog KarovexRun::Log() const
{
    return ParseCallLog(e2e::ReadTextFile(m_folder.File("calls.log")));
}

bool KarovexRun::WaitCalls(const std::string& call, size_t atLeast) const
{
    return uidrv::WaitUntil([&] { return Calls(call) >= atLeast; }, kWaitMs);
}
