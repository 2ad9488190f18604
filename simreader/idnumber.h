// The 18-character citizen identity number: 6-digit region code, birth date
// YYYYMMDD, 3-digit sequence (odd for men, even for women) and a check
// character computed over the first 17 digits (ISO 7064 MOD 11-2).
#pragma once

#include <string>
#include <string_view>

namespace sim
{

// The check character for 17 digits: '0'..'9' or 'X'; '\0' if the input
// is not 17 digits.
char IdCheckChar(std::string_view first17);

// Shape, check character and a real calendar date.
bool IsValidIdNumber(std::string_view id);

// The number with its check character appended.
std::string CompleteIdNumber(std::string_view first17);

// True for YYYYMMDD naming a real day (1900..2099).
bool IsValidDate(std::string_view yyyymmdd);

}  // namespace sim
