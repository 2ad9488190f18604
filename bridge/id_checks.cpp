#include "bridge/id_checks.h"

#include <cstdio>
#include <tuple>

namespace
{

bool IsLeapYear(int nYear)
{
    return (nYear % 4 == 0 && nYear % 100 != 0) || nYear % 400 == 0;
}

int DaysInMonth(int nYear, int nMonth)
{
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return nMonth == 2 && IsLeapYear(nYear) ? 29 : kDays[nMonth - 1];
}

bool AllDigits(std::string_view text)
{
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

int Number(std::string_view digits)
{
    int n = 0;
    for (char c : digits)
        n = n * 10 + (c - '0');
    return n;
}

// The birthday in nYear: 29 February falls on 1 March in a common year.
KxLocalDate Birthday(const KxLocalDate& birth, int nYear)
{
    if (birth.nMonth == 2 && birth.nDay == 29 && !IsLeapYear(nYear))
        return {nYear, 3, 1};
    return {nYear, birth.nMonth, birth.nDay};
}

std::optional<KxLocalDate> BirthNotAfter(std::string_view birth, const KxLocalDate& today)
{
    const std::optional<KxLocalDate> date = ParseCardDate(birth);
    if (!date || today < *date)
        return std::nullopt;
    return date;
}

}  // namespace

std::optional<KxLocalDate> ParseCardDate(std::string_view text)
{
    if (text.size() != 8 || !AllDigits(text))
        return std::nullopt;
    const KxLocalDate date{Number(text.substr(0, 4)), Number(text.substr(4, 2)), Number(text.substr(6, 2))};
    if (date.nYear < 1 || date.nMonth < 1 || date.nMonth > 12 || date.nDay < 1 ||
        date.nDay > DaysInMonth(date.nYear, date.nMonth))
        return std::nullopt;
    return date;
}

std::string FormatIsoDate(const KxLocalDate& date)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.nYear, date.nMonth, date.nDay);
    return text;
}

bool operator<(const KxLocalDate& a, const KxLocalDate& b)
{
    return std::tie(a.nYear, a.nMonth, a.nDay) < std::tie(b.nYear, b.nMonth, b.nDay);
}

bool operator==(const KxLocalDate& a, const KxLocalDate& b)
{
    return a.nYear == b.nYear && a.nMonth == b.nMonth && a.nDay == b.nDay;
}

// The check character is upper case on every card; a lower-case x is no
// number the card could hold, so it does not pass.
bool IdCheckDigitValid(std::string_view id)
{
    constexpr int kWeights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    constexpr char kCheck[] = "10X98765432";
    if (id.size() != 18 || !AllDigits(id.substr(0, 17)))
        return false;
    int sum = 0;
    for (int i = 0; i < 17; ++i)
        sum += (id[i] - '0') * kWeights[i];
    return id[17] == kCheck[sum % 11];
}

std::optional<bool> CardExpired(std::string_view validTo, const KxLocalDate& today)
{
    if (validTo == kLongTermUtf8)
        return false;
    const std::optional<KxLocalDate> end = ParseCardDate(validTo);
    if (!end)
        return std::nullopt;
    return *end < today;
}

std::optional<int> AgeInYears(std::string_view birth, const KxLocalDate& today)
{
    const std::optional<KxLocalDate> date = BirthNotAfter(birth, today);
    if (!date)
        return std::nullopt;
    const int years = today.nYear - date->nYear;
    return today < Birthday(*date, today.nYear) ? years - 1 : years;
}

std::optional<bool> IsUnder18(std::string_view birth, const KxLocalDate& today)
{
    const std::optional<KxLocalDate> date = BirthNotAfter(birth, today);
    if (!date)
        return std::nullopt;
    const KxLocalDate eighteenth = Birthday(*date, date->nYear + 18);
    return !(eighteenth < today);
}
