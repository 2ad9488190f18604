// kxbench_idle: what Karovex.exe costs while it polls with no card on the
// reader, against the minimal dialog kxmindlg.exe running beside it over
// the same time in its status mode: two plain static controls given, every
// 500 ms, the status texts Karovex writes on each such poll (both lines
// blanked, then both written). What Karovex spends beyond it is its own:
// the library's calls, the worker thread, its skinned labels. Figures: CPU
// time per minute, and the working set after start-up and after a number
// of polls. Wine gives CPU times and memory counters of the calling process
// only: kxprobe.dll takes them inside each program. Not a test: it prints
// figures and fails only when it cannot measure.
//
//   source scripts/winenv.sh; winenv_start own
//   scripts/winerun <build>/testbin/kxbench_idle.exe [SECONDS [POLLS]]
//   (default 60 s of CPU time, working set again after 200 polls)
//   winenv_stop
#include <windows.h>

#include <cstdio>
#include <string>

#include "bench_figures.h"
#include "bench_launch.h"
#include "calllog.h"
#include "probe.h"

namespace
{

// Polls so far: the reader's answers in the call log.
size_t PollCount(const std::string& log)
{
    const std::string text = e2e::ReadTextFile(log);
    size_t polls = 0;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    {
        sim::LogLine line;
        if (sim::ParseLogLine(std::string_view(text).substr(start, end - start), line) &&
            line.call == "VXRC_ReadCard" && !line.enter)
            ++polls;
    }
    return polls;
}

bool WaitPainted(HWND hwnd)
{
    return uidrv::WaitUntil([&] { return IsPaintedWindow(hwnd); }, kBenchStartMs, 5);
}

}  // namespace

// The baseline's name in the summary lines.
constexpr char kBaseline[] = "minimal dialog writing the same status texts";

int main(int argc, char** argv)
{
    const int seconds = CountArgument(argc, argv, 60, 1);
    const int polls = CountArgument(argc, argv, 200, 2);
    if (seconds < 1 || polls < 1)
    {
        fprintf(stderr, "usage: kxbench_idle [SECONDS [POLLS]]\n");
        return 2;
    }
    e2e::CTempFolder folder;
    const std::string log = folder.File("calls.log");
    e2e::CProbe kxProbe, minProbe;
    uidrv::LaunchSpec karovex, minimal = MinimalDialogSpec(folder.Path(), kMinimalDialogWritesStatus);
    minimal.env = {minProbe.Environment()};
    uidrv::CUiProcess kxProcess, minProcess;
    const HWND hwndKx = PrepareKarovex(folder, "poll -2 repeat\n", {{"VXSIM_LOG", log}, kxProbe.Environment()}, karovex)
                            ? LaunchMainWindow(karovex, kxProcess)
                            : nullptr;
    const HWND hwndMin = hwndKx ? LaunchMainWindow(minimal, minProcess) : nullptr;
    if (!hwndMin || !WaitPainted(hwndKx) || !WaitPainted(hwndMin) || !kxProbe.Attach(hwndKx, kBenchStartMs) ||
        !minProbe.Attach(hwndMin, kBenchStartMs))
    {
        fprintf(stderr, "a main window was not shown painted, or cannot be probed\n");
        return 1;
    }
    Sleep(1000);  // settled after start-up
    const e2e::ProcessUsage kxStart = kxProbe.Usage(), minStart = minProbe.Usage();
    const size_t nPollsBefore = PollCount(log);
    const CTimer timer;
    Sleep(static_cast<DWORD>(seconds) * 1000);
    const e2e::ProcessUsage kxIdle = kxProbe.Usage(), minIdle = minProbe.Usage();
    const double wallMs = timer.Ms();
    const size_t nPollsIdle = PollCount(log) - nPollsBefore;
    if (kxIdle.cpuMs <= 0 || minIdle.cpuMs <= 0)
    {
        fprintf(stderr, "no CPU times from the programs\n");
        return 1;
    }
    if (!uidrv::WaitUntil([&] { return PollCount(log) >= static_cast<size_t>(polls); },
                          static_cast<DWORD>(polls) * 1000 + kBenchStartMs, 200))
    {
        fprintf(stderr, "fewer than %d polls\n", polls);
        return 1;
    }
    const e2e::ProcessUsage kxPolled = kxProbe.Usage(), minPolled = minProbe.Usage();

    const double perMinute = 60000.0 / wallMs;
    const double kxCpu = (kxIdle.cpuMs - kxStart.cpuMs) * perMinute,
                 minCpu = (minIdle.cpuMs - minStart.cpuMs) * perMinute;
    printf("%.1f s side by side, %zu polls of Karovex.exe (no card)\n", wallMs / 1000, nPollsIdle);
    printf("CPU time a minute:      Karovex.exe %8.1f ms   kxmindlg.exe %8.1f ms\n", kxCpu, minCpu);
    printf("CPU time a poll:        Karovex.exe %8.3f ms\n",
           nPollsIdle ? (kxIdle.cpuMs - kxStart.cpuMs) / nPollsIdle : 0.0);
    printf("working set, start-up:  Karovex.exe %8.0f KB   kxmindlg.exe %8.0f KB\n", kxStart.workingKb,
           minStart.workingKb);
    printf("working set, %d polls: Karovex.exe %8.0f KB   kxmindlg.exe %8.0f KB\n", polls, kxPolled.workingKb,
           minPolled.workingKb);
    PrintSummary("CPU time a minute, polling with no card", {kxCpu, kxCpu}, kBaseline, {minCpu, minCpu}, "ms");
    PrintSummary("working set after start-up", {kxStart.workingKb, kxStart.workingKb}, kBaseline,
                 {minStart.workingKb, minStart.workingKb}, "KB");
    const std::string what = "working set after " + std::to_string(polls) + " polls";
    PrintSummary(what.c_str(), {kxPolled.workingKb, kxPolled.workingKb}, kBaseline,
                 {minPolled.workingKb, minPolled.workingKb}, "KB");
    return 0;
}
