// What the benchmarks share: their count argument, Karovex.exe started from
// a fresh program folder with the simulated reader playing a scenario, and
// the minimal dialog they compare it with.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "testfiles.h"
#include "uidriver.h"

inline constexpr DWORD kBenchStartMs = 30000;

// argv[i] as a count, else fallback; 0 when it is not a positive number.
inline int CountArgument(int argc, char** argv, int fallback, int i = 1)
{
    const int n = argc > i ? atoi(argv[i]) : fallback;
    return n > 0 ? n : 0;
}

// Karovex.exe and the reader copied into `folder` and the scenario written,
// ready to launch; false with the reason printed. env is set in the program
// on top of the scenario's path.
inline bool PrepareKarovex(const e2e::CTempFolder& folder, const std::string& scenario, const uidrv::EnvVars& env,
                           uidrv::LaunchSpec& spec)
{
    std::string missing;
    if (!e2e::CopyProgramInto(folder, &missing))
    {
        fprintf(stderr, "missing %s\n", missing.c_str());
        return false;
    }
    spec.exe = folder.File("Karovex.exe");
    spec.workDir = folder.Path();
    spec.env = {{"VXSIM_SCENARIO", folder.File("scenario.txt")}};
    spec.env.insert(spec.env.end(), env.begin(), env.end());
    if (!e2e::WriteTextFile(spec.env.front().second, scenario))
    {
        fprintf(stderr, "cannot write %s\n", spec.env.front().second.c_str());
        return false;
    }
    return true;
}

// The minimal dialog's switch: it writes two plain status lines each poll
// pause as Karovex does on a poll with no card.
inline constexpr char kMinimalDialogWritesStatus[] = "--status";

// The minimal dialog, started from the benchmark's folder in `workDir`
// with `args` (none: it does nothing at all).
inline uidrv::LaunchSpec MinimalDialogSpec(const std::string& workDir, const std::string& args = "")
{
    uidrv::LaunchSpec spec;
    spec.exe = e2e::ModuleDir() + "\\kxmindlg.exe";
    spec.args = args;
    spec.workDir = workDir;
    return spec;
}

// The main window once it is shown, or null with the reason printed.
inline HWND LaunchMainWindow(const uidrv::LaunchSpec& spec, uidrv::CUiProcess& process)
{
    if (!process.Launch(spec))
    {
        fprintf(stderr, "cannot start %s\n", spec.exe.c_str());
        return nullptr;
    }
    const HWND hwndMain = uidrv::FindMainWindow(process.Pid(), kBenchStartMs);
    if (!hwndMain)
        fprintf(stderr, "no main window\n");
    return hwndMain;
}

inline HWND StartKarovex(const e2e::CTempFolder& folder, const std::string& scenario, const uidrv::EnvVars& env,
                         uidrv::CUiProcess& process)
{
    uidrv::LaunchSpec spec;
    return PrepareKarovex(folder, scenario, env, spec) ? LaunchMainWindow(spec, process) : nullptr;
}

inline BOOL CALLBACK NoteChildToPaint(HWND hwndChild, LPARAM lParam)
{
    bool& bPending = *reinterpret_cast<bool*>(lParam);
    bPending = IsWindowVisible(hwndChild) && GetUpdateRect(hwndChild, nullptr, FALSE);
    return !bPending;
}

// Shown and painted: visible, and neither the window nor any of its
// children has a part left to paint.
inline bool IsPaintedWindow(HWND hwnd)
{
    if (!IsWindowVisible(hwnd) || GetUpdateRect(hwnd, nullptr, FALSE))
        return false;
    bool bPending = false;
    EnumChildWindows(hwnd, &NoteChildToPaint, reinterpret_cast<LPARAM>(&bPending));
    return !bPending;
}
