// What the benchmarks share: their count argument, and Karovex.exe started
// from a fresh program folder with the simulated reader playing a scenario.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "testfiles.h"
#include "uidriver.h"

inline constexpr DWORD kBenchStartMs = 30000;

// argv[1] as a count, else fallback; 0 when it is not a positive number.
inline int CountArgument(int argc, char** argv, int fallback)
{
    const int n = argc > 1 ? atoi(argv[1]) : fallback;
    return n > 0 ? n : 0;
}

// The main window once it is shown, or null with the reason printed. env is
// set in the program on top of the scenario's path.
inline HWND StartKarovex(const e2e::CTempFolder& folder, const std::string& scenario, const uidrv::EnvVars& env,
                         uidrv::CUiProcess& process)
{
    std::string missing;
    if (!e2e::CopyProgramInto(folder, &missing))
    {
        fprintf(stderr, "missing %s\n", missing.c_str());
        return nullptr;
    }
    uidrv::LaunchSpec spec;
    spec.exe = folder.File("Karovex.exe");
    spec.workDir = folder.Path();
    spec.env = {{"VXSIM_SCENARIO", folder.File("scenario.txt")}};
    spec.env.insert(spec.env.end(), env.begin(), env.end());
    if (!e2e::WriteTextFile(spec.env.front().second, scenario) || !process.Launch(spec))
    {
        fprintf(stderr, "cannot start %s\n", spec.exe.c_str());
        return nullptr;
    }
    const HWND hwndMain = uidrv::FindMainWindow(process.Pid(), kBenchStartMs);
    if (!hwndMain)
        fprintf(stderr, "no main window\n");
    return hwndMain;
}
