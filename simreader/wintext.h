// Between the plain layer's UTF-16/UTF-8 strings and the Windows layer's
// wchar_t (16-bit on Windows, so a copy suffices).
#pragma once

#include <string>

#include "simtext.h"

namespace sim
{

inline std::wstring ToWide(const std::u16string& s)
{
    return std::wstring(s.begin(), s.end());
}
inline std::u16string FromWide(const std::wstring& s)
{
    return std::u16string(s.begin(), s.end());
}
inline std::string WideToUtf8(const std::wstring& s)
{
    return Utf16ToUtf8(FromWide(s));
}
inline std::wstring Utf8ToWide(const std::string& s)
{
    std::u16string out;
    Utf8ToUtf16(s, out);
    return ToWide(out);
}

}  // namespace sim
