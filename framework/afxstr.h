// CString: the program's text type, a byte string in the ANSI code page
// (936). Needs no <windows.h>, so plain logic can hand texts to windows.
#pragma once

#include <string>

class CString
{
public:
    CString() = default;
    CString(const char* psz) : m_str(psz ? psz : "") {}
    CString(std::string str) : m_str(std::move(str)) {}

    operator const char*() const { return m_str.c_str(); }
    bool IsEmpty() const { return m_str.empty(); }
    const std::string& Str() const { return m_str; }

private:
    std::string m_str;
};
