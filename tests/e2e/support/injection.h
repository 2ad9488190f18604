// Carrying a DLL of ours into the program under test: a block of shared
// memory named in the program's environment, and a passing hook on the
// program's UI thread that loads the DLL there. The DLL's side is
// injected_dll.h.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace e2e
{

// A block of cb zeroed bytes the test and the carried DLL both map; its name
// goes into the program's environment before the program starts.
class CSharedBlock
{
public:
    CSharedBlock(const std::string& prefix, size_t cb);
    ~CSharedBlock();
    CSharedBlock(const CSharedBlock&) = delete;
    CSharedBlock& operator=(const CSharedBlock&) = delete;

    const std::string& Name() const { return m_strName; }
    void* Data() const { return m_pData; }  // null when it could not be made

private:
    std::string m_strName;
    HANDLE m_hMapping = nullptr;
    void* m_pData = nullptr;
};

// Hooks the thread of hwndMain with the export pszHookProc of pszDll (beside
// the test program) and sends it WM_NULL with `cue` until done() holds or the
// time is up (a thread may take a moment to see a new hook). The hook is
// removed again at once: it would cost Wine a server call for every message
// of the thread. The DLL pins itself, so its subclass procedures stay.
bool CarryIntoProgram(HWND hwndMain, const char* pszDll, const char* pszHookProc, WPARAM cue,
                      const std::function<bool()>& done, DWORD dwTimeoutMs);

}  // namespace e2e
