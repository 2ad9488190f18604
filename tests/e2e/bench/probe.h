// A probe inside a program under benchmark. kxprobe.dll, carried into the
// program by a passing hook, subclasses its main window and from then on
// - notes when each request of the worker to draw the holder photo (a
//   message sent to the main window, WM_APP + 1 in mainwnd/KarovexDlg.h,
//   handled on the UI thread while the worker waits) has returned: the
//   photo is then on screen. Times are performance counter values, one
//   clock for every process, as the call log and the label watch use;
// - answers a cue with the process's own CPU times and memory counters,
//   which Wine reports for the calling process only.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "injection.h"

namespace e2e
{

constexpr char kProbeEnv[] = "KX_BENCH_PROBE";
constexpr LONG kMaxPhotoDraws = 1 << 12;
constexpr UINT kPhotoDrawMessage = WM_APP + 1;
// WM_NULL with these wParams, sent to the main window: the first has the
// hook subclass it, the second has the subclass fill in the usage.
constexpr WPARAM kProbeAttachCue = 0x5057;
constexpr WPARAM kProbeUsageCue = 0x5058;
constexpr char kProbeHookProc[] = "KxProbeHook";  // WH_CALLWNDPROCRET

struct ProcessUsage
{
    double cpuMs;      // user and kernel time so far
    double workingKb;  // working set now
};

struct ProbeBlock
{
    volatile LONG armed;     // the hook has acted on the cue (once)
    volatile LONG attached;  // the main window is subclassed
    volatile LONG count;     // photo draws written whole; the UI thread is the only writer
    LONG reserved;
    ProcessUsage usage;              // as of the last usage cue
    LONGLONG ticks[kMaxPhotoDraws];  // once the draw request had returned
};

class CProbe
{
public:
    bool Ok() const { return m_pBlock != nullptr; }
    // To be set in the program's environment before it starts.
    std::pair<std::string, std::string> Environment() const { return {kProbeEnv, m_block.Name()}; }
    // Subclasses the main window from its own thread; the hook is removed
    // again at once, so that it costs nothing while the figures are taken.
    bool Attach(HWND hwndMain, DWORD dwTimeoutMs);
    std::vector<LONGLONG> PhotoDraws() const;  // so far, in order
    // Asked of the program now; zeros when it does not answer.
    ProcessUsage Usage() const;

private:
    CSharedBlock m_block{"kxprobe", sizeof(ProbeBlock)};
    ProbeBlock* m_pBlock = static_cast<ProbeBlock*>(m_block.Data());
    HWND m_hwndMain = nullptr;
};

}  // namespace e2e
