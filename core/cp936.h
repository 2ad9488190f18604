// Walking a code page 936 (GBK) byte string by characters. A byte search is
// not enough: the trail byte of a double-byte character can equal an ASCII
// one, such as '\\' (0x5C) or ' ' (0x20).
#pragma once

#include <cstddef>
#include <string_view>

// Bytes in the character that starts at text[i] (i < text.size()): 2 for a
// lead byte with a byte after it, else 1.
std::size_t CharBytesAt(std::string_view text, std::size_t i);

// Where the last character c (an ASCII byte standing as a character of its
// own) is, or npos.
std::size_t FindLastChar(std::string_view text, char c);
