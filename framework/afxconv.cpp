/*
 * Each conversion calls the API twice, first to measure the result and then to fill a buffer of
 * that size; a different count the second time is a failure. AfxAnsiToUtf8 and AfxUtf8ToAnsi chain
 * two of the other functions, with UTF-16 in between. The code page functions read up to the first
 * null character, while the UTF-8 ones go by length and keep embedded nulls.
 */
#include "framework/afxconv.h"

#include <windows.h>

CString AfxWideToAnsi(const wchar_t* pszWide)
{
    if (!pszWide)
        return CString();
    // Length -1 makes cb include the terminator: "ab" gives 3, cut to 2 below, and an empty text
    // gives 1, so 0 means failure.
    const int cb = ::WideCharToMultiByte(CP_THREAD_ACP, 0, pszWide, -1, nullptr, 0, nullptr, nullptr);
    if (cb <= 0)
        return CString();
    std::string text(static_cast<size_t>(cb), '\0');
    if (::WideCharToMultiByte(CP_THREAD_ACP, 0, pszWide, -1, text.data(), cb, nullptr, nullptr) != cb)
        return CString();
    text.resize(static_cast<size_t>(cb) - 1);  // the terminator
    return CString(std::move(text));
}

// An empty str succeeds with an empty wide, so only the return value tells it from a failure.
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

std::string AfxWideToUtf8(const std::wstring& wide)
{
    // The API fails on a length of 0, so empty text returns before the call.
    if (wide.empty())
        return std::string();
    const int n = static_cast<int>(wide.size());
    const int cb = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), n, nullptr, 0, nullptr, nullptr);
    if (cb <= 0)
        return std::string();
    std::string text(static_cast<size_t>(cb), '\0');
    if (::WideCharToMultiByte(CP_UTF8, 0, wide.data(), n, text.data(), cb, nullptr, nullptr) != cb)
        return std::string();
    return text;
}

std::wstring AfxUtf8ToWide(const std::string& utf8)
{
    if (utf8.empty())
        return std::wstring();
    const int n = static_cast<int>(utf8.size());
    const int cch = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), n, nullptr, 0);
    if (cch <= 0)
        return std::wstring();
    std::wstring wide(static_cast<size_t>(cch), L'\0');
    if (::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), n, wide.data(), cch) != cch)
        return std::wstring();
    return wide;
}

std::string AfxAnsiToUtf8(const CString& str)
{
    std::wstring wide;
    return AfxAnsiToWide(str, wide) ? AfxWideToUtf8(wide) : std::string();
}

CString AfxUtf8ToAnsi(const std::string& utf8)
{
    const std::wstring wide = AfxUtf8ToWide(utf8);
    return AfxWideToAnsi(wide.c_str());
}
