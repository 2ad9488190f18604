// kxlabelwatch.dll: the part of CLabelWatch (label_watch.h) that runs in
// the watched program. Loaded there by the hook, it stays (pinned) for the
// subclass procedure, which notes each text once the label has handled it
// (stored and painted it), so that a timing includes the label's own work.
#include <windows.h>

#include <commctrl.h>

#include "injected_dll.h"
#include "label_watch.h"

namespace
{

constexpr UINT_PTR kSubclassId = 0x4B58;

e2e::LabelWriteBlock* g_pBlock = nullptr;

// Only the thread that owns the labels writes here.
void Note(HWND hwnd)
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    const LONG index = g_pBlock->count;
    if (index >= e2e::kMaxLabelWrites)
        return;
    e2e::LabelWriteEntry& entry = g_pBlock->entries[index];
    entry.ticks = now.QuadPart;
    entry.id = GetDlgCtrlID(hwnd);
    entry.text[0] = '\0';
    GetWindowTextA(hwnd, entry.text, sizeof entry.text);
    InterlockedExchange(&g_pBlock->count, index + 1);  // publishes the entry whole
}

LRESULT CALLBACK LabelProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    if (uMsg == WM_NCDESTROY)
        RemoveWindowSubclass(hwnd, &LabelProc, kSubclassId);
    const LRESULT result = DefSubclassProc(hwnd, uMsg, wParam, lParam);
    if (uMsg == WM_SETTEXT)
        Note(hwnd);
    return result;
}

BOOL CALLBACK SubclassStatic(HWND hwnd, LPARAM)
{
    char className[16] = "";
    GetClassNameA(hwnd, className, sizeof className);
    if (lstrcmpiA(className, "Static") == 0 && SetWindowSubclass(hwnd, &LabelProc, kSubclassId, 0))
        InterlockedIncrement(&g_pBlock->labels);
    return TRUE;
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID)
{
    if (dwReason == DLL_PROCESS_ATTACH)
    {
        g_pBlock = e2e::OpenInjectedBlock<e2e::LabelWriteBlock>(hInstance, e2e::kLabelWatchEnv);
    }
    return TRUE;
}

extern "C" __declspec(dllexport) LRESULT CALLBACK KxLabelWatchHook(int nCode, WPARAM wParam, LPARAM lParam)
{
    const auto* pMsg = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (nCode == HC_ACTION && g_pBlock && pMsg->message == WM_NULL && pMsg->wParam == e2e::kLabelWatchCue &&
        InterlockedExchange(&g_pBlock->armed, 1) == 0)
        EnumChildWindows(pMsg->hwnd, &SubclassStatic, 0);
    return CallNextHookEx(nullptr, nCode, wParam, lParam);
}
