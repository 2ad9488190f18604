// Watching a program's labels from inside it. kxlabelwatch.dll, carried
// into the program by a passing hook, subclasses the static controls of its
// main window and notes every text a label has handled: which label, when
// (the performance counter, one clock for every process) and the text. A
// test sees each write, the blanking ones included, not just what a label
// shows when asked; the benchmark times the writes.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "injection.h"

namespace e2e
{

// The block the program and the watcher share, named in the program's
// environment.
constexpr char kLabelWatchEnv[] = "KX_LABEL_WATCH";
constexpr LONG kMaxLabelWrites = 1 << 14;
// WM_NULL with this wParam, sent to the main window, has the hook
// subclass its labels (the thread sees other WM_NULLs of its own).
constexpr WPARAM kLabelWatchCue = 0x4B58;
constexpr char kLabelWatchHookProc[] = "KxLabelWatchHook";  // WH_CALLWNDPROCRET

struct LabelWriteEntry
{
    LONGLONG ticks;  // once the label's window procedure was done
    LONG id;         // the label's control id
    LONG reserved;
    char text[112];  // as the label then held it, cut to fit
};

struct LabelWriteBlock
{
    volatile LONG armed;   // the hook has acted on the cue (once)
    volatile LONG labels;  // labels subclassed
    volatile LONG count;   // entries written whole; the thread owning the labels is the only writer
    LONG reserved;
    LabelWriteEntry entries[kMaxLabelWrites];
};

struct LabelWrite
{
    LONGLONG ticks;
    int id;
    std::string text;
};

class CLabelWatch
{
public:
    bool Ok() const { return m_pBlock != nullptr; }
    // To be set in the program's environment before it starts.
    std::pair<std::string, std::string> Environment() const { return {kLabelWatchEnv, m_block.Name()}; }
    // Subclasses the labels of the program's main window: a hook on its
    // thread, the cue sent until acted on (a thread may take a moment to see
    // a new hook), and the hook removed again, as it would cost Wine a server
    // call for every message of the thread.
    bool Attach(HWND hwndMain, DWORD dwTimeoutMs);
    std::vector<LabelWrite> Writes() const;  // so far, in order

private:
    CSharedBlock m_block{"kxlabelwatch", sizeof(LabelWriteBlock)};
    LabelWriteBlock* m_pBlock = static_cast<LabelWriteBlock*>(m_block.Data());
};

}  // namespace e2e
