// Where a saved card record goes: the program directory, "CardBmp\", the
// identity number, ".jpg".
#pragma once

#include <string>

// The identity number comes from the card and becomes part of a file path:
// only ASCII letters and digits, and a sane length, are accepted, so that a
// forged or damaged card cannot point the save elsewhere; nor a device name
// (CON, NUL, COM1, ...), which Windows opens as a device even with ".jpg".
bool IsSafeRecordName(const std::string& idNumber);

// A name Windows reserves for a device, in any case: CON, PRN, AUX, NUL,
// COM0 to COM9, LPT0 to LPT9.
bool IsDeviceName(const std::string& name);

// The record's path; the caller has checked the number with IsSafeRecordName.
std::string RecordPath(const std::string& appDir, const std::string& idNumber);

// Longest number accepted (resident numbers have 18 characters).
inline constexpr std::size_t kMaxRecordNameLength = 32;
