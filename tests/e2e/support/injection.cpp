#include "injection.h"

#include "testfiles.h"

namespace e2e
{

CSharedBlock::CSharedBlock(const std::string& prefix, size_t cb)
{
    static int s_nCount = 0;
    m_strName = prefix + "-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++s_nCount);
    m_hMapping =
        CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, static_cast<DWORD>(cb), m_strName.c_str());
    if (m_hMapping)
        m_pData = MapViewOfFile(m_hMapping, FILE_MAP_WRITE, 0, 0, 0);
}

CSharedBlock::~CSharedBlock()
{
    if (m_pData)
        UnmapViewOfFile(m_pData);
    if (m_hMapping)
        CloseHandle(m_hMapping);
}

bool CarryIntoProgram(HWND hwndMain, const char* pszDll, const char* pszHookProc, WPARAM cue,
                      const std::function<bool()>& done, DWORD dwTimeoutMs)
{
    const HMODULE hModule = LoadLibraryA((ModuleDir() + "\\" + pszDll).c_str());
    if (!hModule)
        return false;
    const auto proc = reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(GetProcAddress(hModule, pszHookProc)));
    const HHOOK hHook =
        proc ? SetWindowsHookExA(WH_CALLWNDPROCRET, proc, hModule, GetWindowThreadProcessId(hwndMain, nullptr))
             : nullptr;
    if (hHook)
    {
        const ULONGLONG deadline = GetTickCount64() + dwTimeoutMs;
        for (; !done() && GetTickCount64() < deadline; Sleep(10))
        {
            DWORD_PTR result = 0;
            SendMessageTimeoutA(hwndMain, WM_NULL, cue, 0, SMTO_NORMAL, dwTimeoutMs, &result);
        }
        UnhookWindowsHookEx(hHook);
    }
    FreeLibrary(hModule);
    return done();
}

}  // namespace e2e
