// Counting a program's resources from inside it. kxcounts.dll, carried into
// the program by a passing hook (as kxlabelwatch.dll is), subclasses its
// main window; each kCountsMessage sent there is answered on the UI thread
// with the process's counts, written to a block the test shares. Taken in
// the process because that is where the system's figures are meant to be
// read; where Wine answers zero, the framework's live GDI counts
// (AfxGetLiveGdiCounts, exported by the program) and the working set are
// the figures that still mean something.
#pragma once

#include <windows.h>

#include <string>
#include <utility>

#include "injection.h"

namespace e2e
{

constexpr char kCountsEnv[] = "KX_COUNTS";              // the block's name, in the program's environment
constexpr WPARAM kCountsCue = 0x4B59;                   // WM_NULL with this wParam: subclass the window
constexpr char kCountsHookProc[] = "KxCountsHook";      // WH_CALLWNDPROCRET
constexpr char kCountsMessage[] = "KarovexTakeCounts";  // registered; answered with 1

struct ProcessCounts
{
    LONG gdiObjects = 0;   // GetGuiResources(GR_GDIOBJECTS)
    LONG userObjects = 0;  // GetGuiResources(GR_USEROBJECTS)
    LONG handles = 0;      // GetProcessHandleCount
    LONG threads = 0;      // Toolhelp snapshot
    LONG liveGdi = 0;      // the framework's GDI owners holding a handle
    LONG liveDCs = 0;      // and its device contexts
    LONG paints = 0;       // WM_PAINTs the main window has had since it was watched
    LONG reserved = 0;
    ULONGLONG workingSet = 0;    // bytes
    ULONGLONG privateBytes = 0;  // bytes
};

struct CountsBlock
{
    volatile LONG armed;  // the hook has acted on the cue (once)
    volatile LONG watching;
    ProcessCounts counts;  // written by the UI thread while the test waits for its answer
};

class CCountsProbe
{
public:
    CCountsProbe();

    std::pair<std::string, std::string> Environment() const { return {kCountsEnv, m_block.Name()}; }
    // Subclasses the main window (the hook is removed again at once).
    bool Attach(HWND hwndMain, DWORD dwTimeoutMs);
    // The counts as the UI thread took them now; false if it did not answer.
    bool Take(HWND hwndMain, ProcessCounts& counts, DWORD dwTimeoutMs) const;

private:
    CSharedBlock m_block{"kxcounts", sizeof(CountsBlock)};
    CountsBlock* m_pBlock = static_cast<CountsBlock*>(m_block.Data());
    UINT m_uMessage = 0;
};

}  // namespace e2e
