// Where a saved card record goes: the program directory, "CardBmp\", the
// identity number, ".jpg".
#pragma once

#include <string>

// The identity number comes from the card and becomes part of a file path:
// only ASCII letters and digits, and a sane length, are accepted, so that a
// forged or damaged card cannot point the save elsewhere.
bool IsSafeRecordName(const std::string& idNumber);

// The record's path; the caller has checked the number with IsSafeRecordName.
std::string RecordPath(const std::string& appDir, const std::string& idNumber);

// Longest number accepted (resident numbers have 18 characters).
inline constexpr std::size_t kMaxRecordNameLength = 32;
