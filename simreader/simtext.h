// Text conversions of the simulated reader's plain layer. Values travel as
// UTF-16 (std::u16string: wchar_t is 32-bit on Linux); files and the call
// log are UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace sim
{

// False on malformed UTF-8 (truncated, overlong, surrogates, > U+10FFFF).
bool Utf8ToUtf16(std::string_view in, std::u16string& out);

// Lone surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view in);

// A double-quoted string in the call log: \" \\ \n \r \t and \u00XX for
// other control characters; everything else stays UTF-8 as it is.
std::string QuoteForLog(std::string_view utf8);

// Reads one quoted string at the start of `in`; `used` gets its length.
bool UnquoteLog(std::string_view in, std::string& out, size_t& used);

}  // namespace sim
