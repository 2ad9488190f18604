// Formatting of the holder's data as the card delivers it, after conversion
// to code page 936. Positions count bytes.
#pragma once

#include <string>

// Bytes [first, first + count) of value, cut at its end; empty when first
// lies at or past the end.
std::string BytePiece(const std::string& value, std::size_t first, std::size_t count);

// Removes space, tab, line feed, vertical tab, form feed and carriage return
// at both ends. A double-byte character is stepped over whole.
std::string TrimSpaces(const std::string& value);

// The birth date's pieces from YYYYMMDD: the month loses a leading zero,
// the day keeps it.
struct BirthPieces
{
    std::string year;
    std::string month;
    std::string day;
};
BirthPieces SplitBirthDay(const std::string& birthDay);

// "YYYY.MM.DD-YYYY.MM.DD", or "YYYY.MM.DD-长期" when the end is long-term.
// The start is used as delivered, the end trimmed.
std::string FormatValidity(const std::string& start, const std::string& end);
