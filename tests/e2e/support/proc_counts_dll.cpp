// kxcounts.dll: the part of CCountsProbe (proc_counts.h) that runs in the
// counted program. Loaded there by the hook, it stays (pinned) for the
// subclass procedure, which counts the main window's paints and answers
// kCountsMessage with the process's counts.
#include <windows.h>

#include <commctrl.h>
#include <psapi.h>
#include <tlhelp32.h>

#include "injected_dll.h"
#include "proc_counts.h"

namespace
{

constexpr UINT_PTR kSubclassId = 0x4B59;
using GetLiveGdiCountsProc = void (*)(LONG*, LONG*);

e2e::CountsBlock* g_pBlock = nullptr;
UINT g_uMessage = 0;
LONG g_nPaints = 0;  // the UI thread's alone

LONG CountThreads()
{
    const DWORD dwPid = GetCurrentProcessId();
    HANDLE hSnap = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (hSnap == INVALID_HANDLE_VALUE)
        return -1;
    LONG n = 0;
    THREADENTRY32 te{};
    te.dwSize = sizeof te;
    for (BOOL more = Thread32First(hSnap, &te); more; more = Thread32Next(hSnap, &te))
        n += te.th32OwnerProcessID == dwPid;
    CloseHandle(hSnap);
    return n;
}

// The handle count first: the snapshot below takes a handle of its own.
void TakeCounts(e2e::ProcessCounts& c)
{
    const HANDLE hSelf = GetCurrentProcess();
    DWORD dwHandles = 0;
    GetProcessHandleCount(hSelf, &dwHandles);
    c.handles = static_cast<LONG>(dwHandles);
    c.gdiObjects = static_cast<LONG>(GetGuiResources(hSelf, GR_GDIOBJECTS));
    c.userObjects = static_cast<LONG>(GetGuiResources(hSelf, GR_USEROBJECTS));
    c.threads = CountThreads();
    const auto getLive =
        reinterpret_cast<GetLiveGdiCountsProc>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA(nullptr),
                                                                                      "AfxGetLiveGdiCounts")));
    c.liveGdi = c.liveDCs = -1;  // the program exports no counts
    if (getLive)
        getLive(&c.liveGdi, &c.liveDCs);
    c.paints = g_nPaints;
    PROCESS_MEMORY_COUNTERS_EX pmc{};
    pmc.cb = sizeof pmc;
    if (GetProcessMemoryInfo(hSelf, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&pmc), sizeof pmc))
    {
        c.workingSet = pmc.WorkingSetSize;
        c.privateBytes = pmc.PrivateUsage;
    }
}

LRESULT CALLBACK MainProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    if (uMsg == g_uMessage)
    {
        e2e::ProcessCounts counts;
        TakeCounts(counts);
        g_pBlock->counts = counts;
        return 1;
    }
    if (uMsg == WM_PAINT)
        ++g_nPaints;
    if (uMsg == WM_NCDESTROY)
        RemoveWindowSubclass(hwnd, &MainProc, kSubclassId);
    return DefSubclassProc(hwnd, uMsg, wParam, lParam);
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID)
{
    if (dwReason == DLL_PROCESS_ATTACH)
    {
        g_uMessage = RegisterWindowMessageA(e2e::kCountsMessage);
        g_pBlock = e2e::OpenInjectedBlock<e2e::CountsBlock>(hInstance, e2e::kCountsEnv);
    }
    return TRUE;
}

extern "C" __declspec(dllexport) LRESULT CALLBACK KxCountsHook(int nCode, WPARAM wParam, LPARAM lParam)
{
    const auto* pMsg = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (nCode == HC_ACTION && g_pBlock && pMsg->message == WM_NULL && pMsg->wParam == e2e::kCountsCue &&
        InterlockedExchange(&g_pBlock->armed, 1) == 0 && SetWindowSubclass(pMsg->hwnd, &MainProc, kSubclassId, 0))
        InterlockedExchange(&g_pBlock->watching, 1);
    return CallNextHookEx(nullptr, nCode, wParam, lParam);
}
