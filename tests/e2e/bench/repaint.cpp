// kxbench_repaint: how long one full repaint of the main window takes (the
// background picture, the seventeen controls drawn again over it and the
// holder photo), against one halftone stretch of the background alone onto
// a window of the same size, measured side by side in one run. Not a test:
// it prints figures and fails only when it cannot measure.
//
//   source scripts/winenv.sh; winenv_start own
//   scripts/winerun <build>/testbin/kxbench_repaint.exe [REPAINTS]   (default 100)
//   winenv_stop
// On another screen size: scripts/on-screen 1366x768 scripts/winerun ...
//
// A repaint is RedrawWindow with erase and UPDATENOW over the window and its
// children, sent to Karovex.exe from here: it returns once the window and
// every control it invalidated have handled their paint. A card with its
// photo is shown, so every repaint decodes and draws the photo too; the same
// is timed with no card shown, and the background's load from the
// resources with the stretch, to tell apart where the time goes.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_figures.h"
#include "bench_launch.h"
#include "res/resource.h"

namespace
{

constexpr int kWarmUp = 5;

std::vector<double> TimeRepaints(HWND hwndMain, int repaints)
{
    std::vector<double> ms;
    for (int i = -kWarmUp; i < repaints; ++i)
    {
        const CTimer timer;
        RedrawWindow(hwndMain, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        if (i >= 0)
            ms.push_back(timer.Ms());
    }
    return ms;
}

// The background, loaded once from the program's resources (or again for
// every stretch, as each paint of the main window loads it), stretched with
// halftone onto a plain window of ours of the main window's client size.
std::vector<double> TimeStretches(const std::string& exe, const RECT& rcClient, const POINT& ptAt, int repaints,
                                  bool bLoadEach)
{
    std::vector<double> ms;
    HMODULE hModule = LoadLibraryExA(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    HBITMAP hPicture = hModule ? LoadBitmapA(hModule, MAKEINTRESOURCEA(IDB_BACKGROUND)) : nullptr;
    HWND hWnd = CreateWindowExA(WS_EX_TOOLWINDOW, "STATIC", "", WS_POPUP | WS_VISIBLE, ptAt.x, ptAt.y, rcClient.right,
                                rcClient.bottom, nullptr, nullptr, nullptr, nullptr);
    BITMAP bm{};
    if (hPicture && hWnd && GetObjectA(hPicture, sizeof bm, &bm))
    {
        HDC hDC = GetDC(hWnd);
        HDC hMem = CreateCompatibleDC(hDC);
        HGDIOBJ hOld = SelectObject(hMem, hPicture);
        for (int i = -kWarmUp; i < repaints; ++i)
        {
            const CTimer timer;
            HBITMAP hLoaded = bLoadEach ? LoadBitmapA(hModule, MAKEINTRESOURCEA(IDB_BACKGROUND)) : nullptr;
            if (hLoaded)
                SelectObject(hMem, hLoaded);
            const int nOldMode = SetStretchBltMode(hDC, HALFTONE);
            StretchBlt(hDC, 0, 0, rcClient.right, rcClient.bottom, hMem, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
            SetStretchBltMode(hDC, nOldMode);
            GdiFlush();
            if (hLoaded)
            {
                SelectObject(hMem, hPicture);
                DeleteObject(hLoaded);
            }
            if (i >= 0)
                ms.push_back(timer.Ms());
        }
        SelectObject(hMem, hOld);
        DeleteDC(hMem);
        ReleaseDC(hWnd, hDC);
    }
    if (hWnd)
        DestroyWindow(hWnd);
    DeleteObject(hPicture);
    if (hModule)
        FreeLibrary(hModule);
    return ms;
}

}  // namespace

int main(int argc, char** argv)
{
    const int repaints = CountArgument(argc, argv, 100);
    if (repaints < 1)
    {
        fprintf(stderr, "usage: kxbench_repaint [REPAINTS]\n");
        return 2;
    }
    // A card shown, then polls that change nothing (0), so that no label
    // write falls among the repaints; and the same with no card ever read.
    e2e::CTempFolder folder, folderNoCard;
    uidrv::CUiProcess process, processNoCard;
    const HWND hwndMain = StartKarovex(folder, "poll 1:demo1 0 repeat\n", {}, process);
    if (!hwndMain ||
        !uidrv::WaitUntil([&] { return uidrv::ControlText(hwndMain, IDC_NAME).value_or("") != ""; }, kBenchStartMs))
    {
        fprintf(stderr, "no main window, or no card shown\n");
        return 1;
    }
    RECT rcClient, rcWindow;
    GetClientRect(hwndMain, &rcClient);
    GetWindowRect(hwndMain, &rcWindow);
    const Figures repaint = Summarise(TimeRepaints(hwndMain, repaints));
    process.Kill();

    const HWND hwndNoCard = StartKarovex(folderNoCard, "poll 0 repeat\n", {}, processNoCard);
    if (!hwndNoCard)
        return 1;
    const Figures repaintNoCard = Summarise(TimeRepaints(hwndNoCard, repaints));
    processNoCard.Kill();

    const POINT ptAt{rcWindow.left, rcWindow.top};
    const std::vector<double> stretchMs = TimeStretches(folder.File("Karovex.exe"), rcClient, ptAt, repaints, false);
    const std::vector<double> loadMs = TimeStretches(folder.File("Karovex.exe"), rcClient, ptAt, repaints, true);
    if (stretchMs.empty() || loadMs.empty())
    {
        fprintf(stderr, "cannot stretch the background here\n");
        return 1;
    }
    const Figures stretch = Summarise(stretchMs), load = Summarise(loadMs);

    printf("screen %d x %d, window %ld x %ld, %d repaints after %d to warm up\n", GetSystemMetrics(SM_CXSCREEN),
           GetSystemMetrics(SM_CYSCREEN), rcClient.right, rcClient.bottom, repaints, kWarmUp);
    printf("full repaint (picture, 17 controls, photo):  median %8.3f ms   p95 %8.3f ms\n", repaint.median,
           repaint.p95);
    printf("full repaint, no card shown:                 median %8.3f ms   p95 %8.3f ms\n", repaintNoCard.median,
           repaintNoCard.p95);
    printf("background loaded and stretched:             median %8.3f ms   p95 %8.3f ms\n", load.median, load.p95);
    printf("halftone stretch of the background alone:    median %8.3f ms   p95 %8.3f ms\n", stretch.median,
           stretch.p95);
    printf("ratio full repaint / stretch:                median %8.2f      p95 %8.2f\n",
           repaint.median / stretch.median, repaint.p95 / stretch.p95);
    const std::string screen =
        std::to_string(GetSystemMetrics(SM_CXSCREEN)) + " x " + std::to_string(GetSystemMetrics(SM_CYSCREEN));
    const std::string stretched = "halftone stretch of the background";
    PrintSummary(("full repaint at " + screen).c_str(), repaint, stretched.c_str(), stretch, "ms");
    PrintSummary(("full repaint, no card, at " + screen).c_str(), repaintNoCard, stretched.c_str(), stretch, "ms");
    PrintSummary(("background loaded and stretched at " + screen).c_str(), load, stretched.c_str(), stretch, "ms");
    return 0;
}
