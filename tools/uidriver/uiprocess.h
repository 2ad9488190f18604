// Starting, watching and ending the program under test.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

namespace uidrv
{

using EnvVars = std::vector<std::pair<std::string, std::string>>;

struct LaunchSpec
{
    std::string exe;      // path of the program
    std::string args;     // appended after the quoted program path
    std::string workDir;  // empty: the driver's current folder
    EnvVars env;          // set in the child on top of the driver's own
};

// One started program. The destructor kills it if it still runs, so that a
// failing test never leaves a process behind.
class CUiProcess
{
public:
    CUiProcess() = default;
    ~CUiProcess();
    CUiProcess(const CUiProcess&) = delete;
    CUiProcess& operator=(const CUiProcess&) = delete;

    bool Launch(const LaunchSpec& spec);
    // True once the process has ended; *pdwExitCode then holds its status.
    bool WaitExit(DWORD dwTimeoutMs, DWORD* pdwExitCode = nullptr) const;
    bool IsRunning() const;
    void Kill();

    DWORD Pid() const { return m_dwPid; }
    HANDLE Handle() const { return m_hProcess; }

private:
    void Close();

    HANDLE m_hProcess = nullptr;
    HANDLE m_hJob = nullptr;
    DWORD m_dwPid = 0;
};

// The driver's environment with `extra` set on top, as a CreateProcessA
// block (NAME=VALUE strings, each NUL-terminated, then one more NUL).
std::string BuildEnvironmentBlock(const EnvVars& extra);

}  // namespace uidrv
