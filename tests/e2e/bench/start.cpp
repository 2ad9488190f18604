// kxbench_start: start-up to the first painted main window, Karovex.exe
// against the minimal dialog kxmindlg.exe, both started and watched the same
// way, in turn. Not a test: it prints figures and fails only when it cannot
// measure.
//
//   source scripts/winenv.sh; winenv_start own
//   scripts/winerun <build>/testbin/kxbench_start.exe [RUNS]   (default 10)
//   winenv_stop
//
// A run is timed from just before CreateProcess to the moment a visible main
// window (a dialog with control 1000) is seen with nothing left to paint, in
// it or its children; this program polls for that every millisecond.
// Karovex.exe plays "no card" (-2), so that its worker keeps writing the
// status labels as at a desk without a card; its program folder is copied
// before the clock starts.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench_figures.h"
#include "bench_launch.h"

namespace
{

constexpr int kWarmUp = 1;

struct StartTimes
{
    double visibleMs, paintedMs;  // negative if never
};

// From the launch to a visible main window, and to it painted.
StartTimes TimeStart(const uidrv::LaunchSpec& spec)
{
    StartTimes times{-1, -1};
    uidrv::CUiProcess process;
    const CTimer timer;
    if (!process.Launch(spec))
        return times;
    const ULONGLONG deadline = GetTickCount64() + kBenchStartMs;
    while (GetTickCount64() < deadline)
    {
        for (HWND hwnd : uidrv::TopLevelWindows(process.Pid()))
        {
            if (!uidrv::IsMainWindow(hwnd))
                continue;
            if (times.visibleMs < 0)
                times.visibleMs = timer.Ms();
            if (IsPaintedWindow(hwnd))
            {
                times.paintedMs = timer.Ms();
                return times;
            }
        }
        Sleep(1);
    }
    return times;
}

}  // namespace

int main(int argc, char** argv)
{
    const int runs = CountArgument(argc, argv, 10);
    if (runs < 1)
    {
        fprintf(stderr, "usage: kxbench_start [RUNS]\n");
        return 2;
    }
    e2e::CTempFolder folder;
    uidrv::LaunchSpec karovex;
    if (!PrepareKarovex(folder, "poll -2 repeat\n", {}, karovex))
        return 1;
    const uidrv::LaunchSpec minimal = MinimalDialogSpec(folder.Path());

    std::vector<double> karovexMs, minimalMs, karovexShownMs, minimalShownMs;
    for (int i = -kWarmUp; i < runs; ++i)
    {
        const StartTimes kx = TimeStart(karovex);
        const StartTimes min = TimeStart(minimal);
        if (kx.paintedMs < 0 || min.paintedMs < 0)
        {
            fprintf(stderr, "run %d: %s showed no painted main window\n", i + 1,
                    kx.paintedMs < 0 ? "Karovex.exe" : "kxmindlg.exe");
            return 1;
        }
        if (i >= 0)
        {
            karovexMs.push_back(kx.paintedMs);
            minimalMs.push_back(min.paintedMs);
            karovexShownMs.push_back(kx.visibleMs);
            minimalShownMs.push_back(min.visibleMs);
        }
    }
    const Figures kx = Summarise(karovexMs), min = Summarise(minimalMs);
    const Figures kxShown = Summarise(karovexShownMs), minShown = Summarise(minimalShownMs);
    printf("%d runs of each, in turn, after %d to warm up\n", runs, kWarmUp);
    printf("Karovex.exe, launch to main window shown:     median %8.1f ms   p95 %8.1f ms\n", kxShown.median,
           kxShown.p95);
    printf("Karovex.exe, launch to painted main window:   median %8.1f ms   p95 %8.1f ms\n", kx.median, kx.p95);
    printf("kxmindlg.exe, launch to dialog shown:         median %8.1f ms   p95 %8.1f ms\n", minShown.median,
           minShown.p95);
    printf("kxmindlg.exe, launch to painted dialog:       median %8.1f ms   p95 %8.1f ms\n", min.median, min.p95);
    printf("ratio painted:                                median %8.2f      p95 %8.2f\n", kx.median / min.median,
           kx.p95 / min.p95);
    PrintSummary("start-up to the first painted window", kx, "minimal dialog", min, "ms");
    return 0;
}
