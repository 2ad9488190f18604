#include "proc_counts.h"

#include "testfiles.h"

namespace e2e
{

CCountsProbe::CCountsProbe() : m_uMessage(RegisterWindowMessageA(kCountsMessage))
{
    static int s_nCount = 0;
    m_strName = "kxcounts-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++s_nCount);
    m_hMapping =
        CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(CountsBlock), m_strName.c_str());
    if (m_hMapping)
        m_pBlock = static_cast<CountsBlock*>(MapViewOfFile(m_hMapping, FILE_MAP_WRITE, 0, 0, 0));
}

CCountsProbe::~CCountsProbe()
{
    if (m_pBlock)
        UnmapViewOfFile(m_pBlock);
    if (m_hMapping)
        CloseHandle(m_hMapping);
}

bool CCountsProbe::Attach(HWND hwndMain, DWORD dwTimeoutMs)
{
    const HMODULE hModule = LoadLibraryA((ModuleDir() + "\\kxcounts.dll").c_str());
    if (!m_pBlock || !hModule)
        return false;
    const auto proc = reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(GetProcAddress(hModule, kCountsHookProc)));
    const HHOOK hHook =
        proc ? SetWindowsHookExA(WH_CALLWNDPROCRET, proc, hModule, GetWindowThreadProcessId(hwndMain, nullptr))
             : nullptr;
    if (hHook)
    {
        // A thread may take a moment to see a new hook: cue until it acts.
        const ULONGLONG deadline = GetTickCount64() + dwTimeoutMs;
        for (; !m_pBlock->watching && GetTickCount64() < deadline; Sleep(10))
        {
            DWORD_PTR result = 0;
            SendMessageTimeoutA(hwndMain, WM_NULL, kCountsCue, 0, SMTO_NORMAL, dwTimeoutMs, &result);
        }
        UnhookWindowsHookEx(hHook);
    }
    FreeLibrary(hModule);
    return m_pBlock->watching != 0;
}

bool CCountsProbe::Take(HWND hwndMain, ProcessCounts& counts, DWORD dwTimeoutMs) const
{
    DWORD_PTR result = 0;
    if (!m_pBlock || !SendMessageTimeoutA(hwndMain, m_uMessage, 0, 0, SMTO_NORMAL, dwTimeoutMs, &result) || result != 1)
        return false;
    counts = m_pBlock->counts;
    return true;
}

}  // namespace e2e
