#include "framework/afxconv.h"

#include <windows.h>

CString AfxWideToAnsi(const wchar_t* pszWide)
{
    if (!pszWide)
        return CString();
    const int cb = ::WideCharToMultiByte(CP_THREAD_ACP, 0, pszWide, -1, nullptr, 0, nullptr, nullptr);
    if (cb <= 0)
        return CString();
    std::string text(static_cast<size_t>(cb), '\0');
    if (::WideCharToMultiByte(CP_THREAD_ACP, 0, pszWide, -1, text.data(), cb, nullptr, nullptr) != cb)
        return CString();
    text.resize(static_cast<size_t>(cb) - 1);  // the terminator
    return CString(std::move(text));
}

bool AfxAnsiToWide(const CString& str, std::wstring& wide)
{
    wide.clear();
    const int cch = ::MultiByteToWideChar(CP_THREAD_ACP, 0, str.Str().c_str(), -1, nullptr, 0);
    if (cch <= 0)
        return false;
    wide.assign(static_cast<size_t>(cch), L'\0');
    if (::MultiByteToWideChar(CP_THREAD_ACP, 0, str.Str().c_str(), -1, wide.data(), cch) != cch)
    {
        wide.clear();
        return false;
    }
    wide.resize(static_cast<size_t>(cch) - 1);
    return true;
}
