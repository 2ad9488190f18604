#include "label_watch.h"

#include "testfiles.h"

namespace e2e
{

CLabelWatch::CLabelWatch()
{
    static int s_nCount = 0;
    m_strName = "kxlabelwatch-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++s_nCount);
    m_hMapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(LabelWriteBlock),
                                    m_strName.c_str());
    if (m_hMapping)
        m_pBlock = static_cast<LabelWriteBlock*>(MapViewOfFile(m_hMapping, FILE_MAP_WRITE, 0, 0, 0));
}

CLabelWatch::~CLabelWatch()
{
    if (m_pBlock)
        UnmapViewOfFile(m_pBlock);
    if (m_hMapping)
        CloseHandle(m_hMapping);
}

bool CLabelWatch::Attach(HWND hwndMain, DWORD dwTimeoutMs)
{
    const HMODULE hModule = LoadLibraryA((ModuleDir() + "\\kxlabelwatch.dll").c_str());
    if (!m_pBlock || !hModule)
        return false;
    const auto proc = reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(GetProcAddress(hModule, kLabelWatchHookProc)));
    const HHOOK hHook =
        proc ? SetWindowsHookExA(WH_CALLWNDPROCRET, proc, hModule, GetWindowThreadProcessId(hwndMain, nullptr))
             : nullptr;
    if (hHook)
    {
        const ULONGLONG deadline = GetTickCount64() + dwTimeoutMs;
        for (; !m_pBlock->labels && GetTickCount64() < deadline; Sleep(10))
        {
            DWORD_PTR result = 0;
            SendMessageTimeoutA(hwndMain, WM_NULL, kLabelWatchCue, 0, SMTO_NORMAL, dwTimeoutMs, &result);
        }
        UnhookWindowsHookEx(hHook);
    }
    FreeLibrary(hModule);
    return m_pBlock->labels > 0;
}

std::vector<LabelWrite> CLabelWatch::Writes() const
{
    std::vector<LabelWrite> writes;
    if (!m_pBlock)
        return writes;
    const LONG count = InterlockedCompareExchange(&m_pBlock->count, 0, 0);  // entries below it are whole
    for (LONG i = 0; i < count && i < kMaxLabelWrites; ++i)
    {
        const LabelWriteEntry& e = m_pBlock->entries[i];
        writes.push_back({e.ticks, static_cast<int>(e.id), std::string(e.text, strnlen(e.text, sizeof e.text))});
    }
    return writes;
}

}  // namespace e2e
