/*
 * Checks identity numbers and dates given as text, and computes the check character.
 * IsValidIdNumber tests length, first digit and date before it compares the last character with
 * IdCheckChar's answer.
 */
#include "idnumber.h"

#include <algorithm>

namespace sim
{

namespace
{

bool AllDigits(std::string_view s)
{
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Needs digits only; IsValidDate checks that before it calls.
int ToInt(std::string_view digits)
{
    int v = 0;
    for (const char c : digits)
        v = v * 10 + (c - '0');
    return v;
}

}  // namespace

char IdCheckChar(std::string_view first17)
{
    static const int kWeights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    static const char kChars[] = "10X98765432";
    if (first17.size() != 17 || !AllDigits(first17))
        return '\0';
    int sum = 0;
    for (int i = 0; i < 17; ++i)
        sum += (first17[i] - '0') * kWeights[i];
    // A sum of 227 leaves 7 (227 - 20 * 11), which picks '5'; a remainder of 2 gives 'X'.
    return kChars[sum % 11];
}

bool IsValidDate(std::string_view d)
{
    if (d.size() != 8 || !AllDigits(d))
        return false;
    const int y = ToInt(d.substr(0, 4)), m = ToInt(d.substr(4, 2)), day = ToInt(d.substr(6, 2));
    if (y < 1900 || y > 2099 || m < 1 || m > 12 || day < 1)
        return false;
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    // 2000 has a 29 February, being divisible by 400; 1900 has none.
    return day <= kDays[m - 1] + (m == 2 && leap ? 1 : 0);
}

bool IsValidIdNumber(std::string_view id)
{
    if (id.size() != 18)
        return false;
    // A region code never starts with 0.
    if (id[0] == '0' || !IsValidDate(id.substr(6, 8)))
        return false;
    // Only a capital X matches.
    return IdCheckChar(id.substr(0, 17)) == id[17];
}

std::string CompleteIdNumber(std::string_view first17)
{
    return std::string(first17) + IdCheckChar(first17);
}

}  // namespace sim
