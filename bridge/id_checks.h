// What the bridge tells a desk about a card beside its fields: whether the
// identity number's check character fits, whether the card has expired, the
// holder's age. Dates as the card gives them, "YYYYMMDD".
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct KxLocalDate
{
    int nYear = 0;
    int nMonth = 0;
    int nDay = 0;
};

// The card's end date when it never expires; UTF-8, as in a card snapshot.
inline constexpr std::string_view kLongTermUtf8 = u8"长期";

// "YYYYMMDD" naming a real calendar day (years 1 to 9999); none otherwise.
std::optional<KxLocalDate> ParseCardDate(std::string_view text);
// "YYYY-MM-DD".
std::string FormatIsoDate(const KxLocalDate& date);
bool operator<(const KxLocalDate& a, const KxLocalDate& b);
bool operator==(const KxLocalDate& a, const KxLocalDate& b);

// 18 characters: 17 digits and the check character of GB 11643 (ISO 7064
// MOD 11-2), a digit or an upper-case X.
bool IdCheckDigitValid(std::string_view id);

// Valid through its end date; the long-term word never expires; none when
// validTo is neither a date nor that word.
std::optional<bool> CardExpired(std::string_view validTo, const KxLocalDate& today);

// Whole years since birth, one more on each birthday; none for a birth date
// that does not parse or lies after today.
std::optional<int> AgeInYears(std::string_view birth, const KxLocalDate& today);
// Under 18 up to and including the 18th birthday: an adult from the day
// after it. None as for AgeInYears.
std::optional<bool> IsUnder18(std::string_view birth, const KxLocalDate& today);
