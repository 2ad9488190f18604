#include "uiprocess.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace uidrv
{
namespace
{

// Windows compares environment names without regard to case.
struct NoCaseLess
{
    bool operator()(const std::string& a, const std::string& b) const { return _stricmp(a.c_str(), b.c_str()) < 0; }
};
using EnvMap = std::map<std::string, std::string, NoCaseLess>;

EnvMap CurrentEnvironment()
{
    EnvMap vars;
    char* block = GetEnvironmentStringsA();
    for (const char* p = block; p && *p; p += strlen(p) + 1)
    {
        // Entries like "=C:=C:\dir" start with '=': keep the name part whole.
        const char* eq = strchr(p + 1, '=');
        if (eq)
            vars[std::string(p, eq)] = eq + 1;
    }
    FreeEnvironmentStringsA(block);
    return vars;
}

// A job that kills its processes when its last handle closes: the child dies
// with the driver even when the driver crashes before its destructors run.
HANDLE CreateKillOnCloseJob()
{
    HANDLE hJob = CreateJobObjectA(nullptr, nullptr);
    if (!hJob)
        return nullptr;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION info = {};
    info.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(hJob, JobObjectExtendedLimitInformation, &info, sizeof(info));
    return hJob;
}

}  // namespace

std::string BuildEnvironmentBlock(const EnvVars& extra)
{
    EnvMap vars = CurrentEnvironment();
    for (const auto& kv : extra)
        vars[kv.first] = kv.second;
    std::string block;
    for (const auto& kv : vars)
        block += kv.first + "=" + kv.second + '\0';
    block += '\0';
    return block;
}

CUiProcess::~CUiProcess()
{
    Kill();
}

bool CUiProcess::Launch(const LaunchSpec& spec)
{
    Kill();
    std::string cmd = "\"" + spec.exe + "\"";
    if (!spec.args.empty())
        cmd += " " + spec.args;
    std::string env = BuildEnvironmentBlock(spec.env);
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    // Suspended until it is in the job, so that it cannot escape it. Wine
    // now and then fails a start with ERROR_INTERNAL_ERROR while other
    // programs start and end around it; a later attempt starts it.
    constexpr int kAttempts = 3;
    for (int attempt = 1;; ++attempt)
    {
        if (CreateProcessA(spec.exe.c_str(), &cmd[0], nullptr, nullptr, FALSE, CREATE_SUSPENDED, &env[0],
                           spec.workDir.empty() ? nullptr : spec.workDir.c_str(), &si, &pi))
            break;
        const DWORD dwError = GetLastError();
        if (dwError != ERROR_INTERNAL_ERROR || attempt == kAttempts)
        {
            fprintf(stderr, "uidriver: cannot start %s (error %lu)\n", spec.exe.c_str(), dwError);
            return false;
        }
        Sleep(200);
    }
    m_hJob = CreateKillOnCloseJob();
    if (m_hJob)
        AssignProcessToJobObject(m_hJob, pi.hProcess);  // best effort
    ResumeThread(pi.hThread);
    CloseHandle(pi.hThread);
    m_hProcess = pi.hProcess;
    m_dwPid = pi.dwProcessId;
    return true;
}

bool CUiProcess::WaitExit(DWORD dwTimeoutMs, DWORD* pdwExitCode) const
{
    if (!m_hProcess || WaitForSingleObject(m_hProcess, dwTimeoutMs) != WAIT_OBJECT_0)
        return false;
    DWORD dwCode = 0;
    GetExitCodeProcess(m_hProcess, &dwCode);
    if (pdwExitCode)
        *pdwExitCode = dwCode;
    return true;
}

bool CUiProcess::IsRunning() const
{
    return m_hProcess && WaitForSingleObject(m_hProcess, 0) == WAIT_TIMEOUT;
}

void CUiProcess::Kill()
{
    if (IsRunning())
    {
        TerminateProcess(m_hProcess, 0xDEAD);
        WaitForSingleObject(m_hProcess, 5000);
    }
    Close();
}

void CUiProcess::Close()
{
    if (m_hProcess)
        CloseHandle(m_hProcess);
    if (m_hJob)
        CloseHandle(m_hJob);
    m_hProcess = m_hJob = nullptr;
    m_dwPid = 0;
}

}  // namespace uidrv
