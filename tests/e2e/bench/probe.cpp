#include "probe.h"

#include <algorithm>

#include "testfiles.h"

namespace e2e
{

CProbe::CProbe()
{
    static int s_nCount = 0;
    m_strName = "kxprobe-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++s_nCount);
    m_hMapping =
        CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(ProbeBlock), m_strName.c_str());
    if (m_hMapping)
        m_pBlock = static_cast<ProbeBlock*>(MapViewOfFile(m_hMapping, FILE_MAP_WRITE, 0, 0, 0));
}

CProbe::~CProbe()
{
    if (m_pBlock)
        UnmapViewOfFile(m_pBlock);
    if (m_hMapping)
        CloseHandle(m_hMapping);
}

bool CProbe::Attach(HWND hwndMain, DWORD dwTimeoutMs)
{
    const HMODULE hModule = LoadLibraryA((ModuleDir() + "\\kxprobe.dll").c_str());
    if (!m_pBlock || !hModule)
        return false;
    const auto proc = reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(GetProcAddress(hModule, kProbeHookProc)));
    const HHOOK hHook =
        proc ? SetWindowsHookExA(WH_CALLWNDPROCRET, proc, hModule, GetWindowThreadProcessId(hwndMain, nullptr))
             : nullptr;
    if (hHook)
    {
        // A thread may take a moment to see a new hook.
        const ULONGLONG deadline = GetTickCount64() + dwTimeoutMs;
        for (; !m_pBlock->attached && GetTickCount64() < deadline; Sleep(10))
        {
            DWORD_PTR result = 0;
            SendMessageTimeoutA(hwndMain, WM_NULL, kProbeAttachCue, 0, SMTO_NORMAL, dwTimeoutMs, &result);
        }
        UnhookWindowsHookEx(hHook);
    }
    FreeLibrary(hModule);
    m_hwndMain = hwndMain;
    return m_pBlock->attached != 0;
}

std::vector<LONGLONG> CProbe::PhotoDraws() const
{
    std::vector<LONGLONG> draws;
    if (!m_pBlock)
        return draws;
    const LONG count = InterlockedCompareExchange(&m_pBlock->count, 0, 0);  // entries below it are whole
    draws.assign(m_pBlock->ticks, m_pBlock->ticks + std::min(count, kMaxPhotoDraws));
    return draws;
}

ProcessUsage CProbe::Usage() const
{
    DWORD_PTR result = 0;
    if (!m_pBlock || !m_pBlock->attached ||
        !SendMessageTimeoutA(m_hwndMain, WM_NULL, kProbeUsageCue, 0, SMTO_NORMAL, 10000, &result))
        return {0, 0};
    return m_pBlock->usage;  // written before the message returned
}

}  // namespace e2e
