#include "settingswnd/Clipboard.h"

#include <cstring>
#include <string>

namespace
{

// Open for the guard's scope.
class CClipboardOpen
{
public:
    explicit CClipboardOpen(HWND hOwner) : m_bOpen(::OpenClipboard(hOwner) != FALSE) {}
    CClipboardOpen(const CClipboardOpen&) = delete;
    CClipboardOpen& operator=(const CClipboardOpen&) = delete;
    ~CClipboardOpen()
    {
        if (m_bOpen)
            ::CloseClipboard();
    }
    bool IsOpen() const { return m_bOpen; }

private:
    bool m_bOpen;
};

// Global memory freed by its owner until the clipboard takes it.
class CGlobalMemory
{
public:
    explicit CGlobalMemory(size_t cb) : m_hMem(::GlobalAlloc(GMEM_MOVEABLE, cb)) {}
    CGlobalMemory(const CGlobalMemory&) = delete;
    CGlobalMemory& operator=(const CGlobalMemory&) = delete;
    ~CGlobalMemory()
    {
        if (m_hMem)
            ::GlobalFree(m_hMem);
    }
    HGLOBAL Get() const { return m_hMem; }
    HGLOBAL Release()
    {
        const HGLOBAL hMem = m_hMem;
        m_hMem = nullptr;
        return hMem;
    }

private:
    HGLOBAL m_hMem;
};

}  // namespace

// A token is a secret: kept out of Windows' clipboard history, its cloud
// sync and clipboard monitors, by the formats Windows reads for that.
static void KeepOutOfHistory()
{
    const struct
    {
        const wchar_t* pszFormat;
        DWORD dwValue;
    } marks[] = {{L"ExcludeClipboardContentFromMonitorProcessing", 0},
                 {L"CanIncludeInClipboardHistory", 0},
                 {L"CanUploadToCloudClipboard", 0}};
    for (const auto& mark : marks)
    {
        CGlobalMemory memory(sizeof(DWORD));
        void* pData = memory.Get() ? ::GlobalLock(memory.Get()) : nullptr;
        if (!pData)
            continue;
        std::memcpy(pData, &mark.dwValue, sizeof(DWORD));
        ::GlobalUnlock(memory.Get());
        if (::SetClipboardData(::RegisterClipboardFormatW(mark.pszFormat), memory.Get()))
            memory.Release();
    }
}

BOOL CopyTextToClipboard(HWND hOwner, const CString& strText)
{
    std::wstring wide;
    if (!AfxAnsiToWide(strText, wide))
        return FALSE;
    const size_t cb = (wide.size() + 1) * sizeof(wchar_t);
    CGlobalMemory memory(cb);
    if (!memory.Get())
        return FALSE;
    void* pData = ::GlobalLock(memory.Get());
    if (!pData)
        return FALSE;
    std::memcpy(pData, wide.c_str(), cb);
    ::GlobalUnlock(memory.Get());

    CClipboardOpen clipboard(hOwner);
    if (!clipboard.IsOpen() || !::EmptyClipboard())
        return FALSE;
    if (!::SetClipboardData(CF_UNICODETEXT, memory.Get()))
        return FALSE;
    memory.Release();  // the clipboard owns it now
    KeepOutOfHistory();
    return TRUE;
}
