#include "records/record_query.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <utility>

namespace
{

char LowerAscii(char ch)
{
    return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
}

// As SQLite's LIKE folds case: ASCII letters only.
bool ContainsFolded(const std::string& text, const std::string& part)
{
    const auto it = std::search(text.begin(), text.end(), part.begin(), part.end(),
                                [](char a, char b) { return LowerAscii(a) == LowerAscii(b); });
    return it != text.end() || part.empty();
}

// Proleptic Gregorian days since 1970-01-01 (Howard Hinnant's days_from_civil).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// The inverse (civil_from_days), as "YYYY-MM-DD".
std::string CivilFromDays(int64_t z)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    const int64_t y = static_cast<int64_t>(yoe) + era * 400 + (m <= 2);
    char text[32] = {};
    std::snprintf(text, sizeof text, "%04lld-%02u-%02u", static_cast<long long>(y), m, d);
    return text;
}

int DaysBack(KxPeriod period)
{
    switch (period)
    {
    case KxPeriod::Today:
        return 0;
    case KxPeriod::Last7Days:
        return 6;
    case KxPeriod::Last30Days:
        return 29;
    default:
        return -1;
    }
}

// The numbers in a date as shown ("1949年1月31日", "1949-01-31"): months
// without a leading zero still order correctly.
std::vector<long> DateNumbers(const std::string& text)
{
    std::vector<long> numbers;
    long value = -1;
    for (const char ch : text)
    {
        if (ch >= '0' && ch <= '9')
            value = (value < 0 ? 0 : value * 10) + (ch - '0');
        else if (value >= 0)
            numbers.push_back(std::exchange(value, -1));
    }
    if (value >= 0)
        numbers.push_back(value);
    return numbers;
}

const std::string& TextOf(const KxRecordRow& row, KxRecordColumn column)
{
    switch (column)
    {
    case KxRecordColumn::IdNumber:
        return row.idNumber;
    case KxRecordColumn::Name:
        return row.name;
    case KxRecordColumn::Sex:
        return row.sex;
    case KxRecordColumn::BirthDate:
        return row.birthDate;
    default:
        return row.lastSaved;
    }
}

}  // namespace

std::string EscapeLike(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char ch : text)
    {
        if (ch == '%' || ch == '_' || ch == kLikeEscape)
            escaped += kLikeEscape;
        escaped += ch;
    }
    return escaped;
}

std::string ContainsPattern(const std::string& text)
{
    return "%" + EscapeLike(text) + "%";
}

bool MatchesSearch(const KxRecordRow& row, const std::string& strSearch)
{
    return ContainsFolded(row.idNumber, strSearch) || row.name.find(strSearch) != std::string::npos;
}

std::string PeriodCutoff(KxPeriod period, int nYear, int nMonth, int nDay)
{
    const int back = DaysBack(period);
    if (back < 0)
        return {};
    const int64_t days = DaysFromCivil(nYear, static_cast<unsigned>(nMonth), static_cast<unsigned>(nDay)) - back;
    return CivilFromDays(days) + "T00:00:00";
}

// Sorts positions, then moves each row once: rows are a dozen strings each.
void SortRows(std::vector<KxRecordRow>& rows, KxRecordColumn column, bool bAscending)
{
    std::vector<std::size_t> order(rows.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    if (column == KxRecordColumn::BirthDate)
    {
        // Parsed once each, not in every comparison.
        std::vector<std::vector<long>> keys;
        keys.reserve(rows.size());
        for (const KxRecordRow& row : rows)
            keys.push_back(DateNumbers(row.birthDate));
        std::stable_sort(order.begin(), order.end(), [&keys, bAscending](std::size_t a, std::size_t b) {
            return bAscending ? keys[a] < keys[b] : keys[b] < keys[a];
        });
    }
    else
    {
        std::stable_sort(order.begin(), order.end(), [&rows, column, bAscending](std::size_t a, std::size_t b) {
            const std::string& textA = TextOf(rows[a], column);
            const std::string& textB = TextOf(rows[b], column);
            return bAscending ? textA < textB : textB < textA;
        });
    }
    std::vector<KxRecordRow> sorted;
    sorted.reserve(rows.size());
    for (const std::size_t i : order)
        sorted.push_back(std::move(rows[i]));
    rows.swap(sorted);
}
