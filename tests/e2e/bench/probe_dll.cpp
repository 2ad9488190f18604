// kxprobe.dll: the part of CProbe (probe.h) that runs in the program under
// benchmark. Loaded there by the hook, it stays (pinned) for the subclass
// procedure.
#include <windows.h>

#include <commctrl.h>
#include <psapi.h>

#include "injected_dll.h"
#include "probe.h"

namespace
{

// comctl32 knows a subclass by its procedure and this id together, so adding and removing must
// both pass the same pair.
constexpr UINT_PTR kSubclassId = 0x5057;

e2e::ProbeBlock* g_pBlock = nullptr;

void NotePhotoDraw()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    // A plain read is enough because this thread alone writes the count. Once the table is full,
    // further draws are dropped and the earlier entries stay.
    const LONG index = g_pBlock->count;
    if (index >= e2e::kMaxPhotoDraws)
        return;
    g_pBlock->ticks[index] = now.QuadPart;
    InterlockedExchange(&g_pBlock->count, index + 1);  // publishes the entry whole
}

void NoteUsage()
{
    e2e::ProcessUsage usage{};
    FILETIME created, ended, kernel, user;
    if (GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user))
    {
        // A FILETIME counts units of 100 ns, 10,000 to the millisecond: 156,250 units give 15.625
        // ms.
        const auto ms = [](const FILETIME& ft) {
            return ((static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime) / 10000.0;
        };
        usage.cpuMs = ms(kernel) + ms(user);
    }
    PROCESS_MEMORY_COUNTERS counters{};
    if (GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
        usage.workingKb = counters.WorkingSetSize / 1024.0;
    // Copied even if a call above failed, in which case that figure is zero rather than left over
    // from an earlier cue.
    g_pBlock->usage = usage;
}

LRESULT CALLBACK MainProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    if (uMsg == WM_NCDESTROY)
        RemoveWindowSubclass(hwnd, &MainProc, kSubclassId);
    // The cue ends here and never reaches the window's own procedure.
    if (uMsg == WM_NULL && wParam == e2e::kProbeUsageCue)
    {
        NoteUsage();
        return 0;
    }
    // The program's own handling comes first, so the time noted below includes the whole draw.
    const LRESULT result = DefSubclassProc(hwnd, uMsg, wParam, lParam);
    if (uMsg == e2e::kPhotoDrawMessage)
        NotePhotoDraw();
    return result;
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID)
{
    if (dwReason == DLL_PROCESS_ATTACH)
    {
        g_pBlock = e2e::OpenInjectedBlock<e2e::ProbeBlock>(hInstance, e2e::kProbeEnv);
    }
    return TRUE;
}

extern "C" __declspec(dllexport) LRESULT CALLBACK KxProbeHook(int nCode, WPARAM wParam, LPARAM lParam)
{
    const auto* pMsg = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    // The order of the tests matters: lParam is read only for HC_ACTION, and armed is set only by
    // the cue itself. Later cues find armed at 1 and do nothing, so a failed subclassing is not
    // tried again and attached stays 0.
    if (nCode == HC_ACTION && g_pBlock && pMsg->message == WM_NULL && pMsg->wParam == e2e::kProbeAttachCue &&
        InterlockedExchange(&g_pBlock->armed, 1) == 0 && SetWindowSubclass(pMsg->hwnd, &MainProc, kSubclassId, 0))
        InterlockedExchange(&g_pBlock->attached, 1);
    return CallNextHookEx(nullptr, nCode, wParam, lParam);
}
