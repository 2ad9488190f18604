#include "recordswnd/record_list.h"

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

// Numbers hold ASCII letters only; names are compared as typed.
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

// A date or time as shown ("1949年1月31日", "2026-12-17T15:04:05") as one
// number, its numbers two digits apiece after the year: months without a
// leading zero still order correctly, and an int compares faster than text.
// -1 when it holds no number.
int64_t DateKey(const std::string& text)
{
    constexpr int kNumbers = 6;  // year, month, day, hour, minute, second
    int64_t key = 0;
    int count = 0;
    int64_t value = -1;
    auto fold = [&] {
        if (value >= 0 && count < kNumbers)
            key = key * 100 + (count++ == 0 ? value : std::min<int64_t>(value, 99));
        value = -1;
    };
    for (const char ch : text)
    {
        if (ch >= '0' && ch <= '9')
            value = (value < 0 ? 0 : std::min<int64_t>(value * 10, 100000)) + (ch - '0');
        else
            fold();
    }
    fold();
    if (count == 0)
        return -1;
    for (; count < kNumbers; ++count)
        key *= 100;
    return key;
}

const std::string& TextOf(const KxRecordRow& row, KxRecordColumn column)
{
    switch (column)
    {
    case KxRecordColumn::IdNumber:
        return row.idNumber;
    case KxRecordColumn::Name:
        return row.name;
    default:
        return row.sex;
    }
}

// Text compared by its first 16 bytes held beside the other keys, and only
// on a tie by the whole text: comparing 100,000 texts through their rows,
// spread over memory, waits on the memory more than it compares.
class CTextKey
{
public:
    explicit CTextKey(const std::string& text) : m_pText(&text)
    {
        for (std::size_t i = 0; i < 16; ++i)
        {
            const uint64_t byte = i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
            (i < 8 ? m_nHigh : m_nLow) |= byte << (8 * (7 - i % 8));
        }
    }
    bool operator<(const CTextKey& other) const
    {
        if (m_nHigh != other.m_nHigh)
            return m_nHigh < other.m_nHigh;
        if (m_nLow != other.m_nLow)
            return m_nLow < other.m_nLow;
        return *m_pText < *other.m_pText;
    }
    bool operator!=(const CTextKey& other) const { return *this < other || other < *this; }

private:
    uint64_t m_nHigh = 0, m_nLow = 0;
    const std::string* m_pText;
};

// Sorts positions by keys made once, then moves each row once: rows are a
// dozen strings each, spread over memory. Equal keys fall back to the
// number, so that the order never depends on where the rows came from.
template <class Key>
void SortByKeys(std::vector<KxRecordRow>& rows, const std::vector<Key>& keys, bool bAscending)
{
    std::vector<std::size_t> order(rows.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (keys[a] != keys[b])
            return bAscending == (keys[a] < keys[b]);
        return rows[a].idNumber < rows[b].idNumber;
    });
    std::vector<KxRecordRow> sorted;
    sorted.reserve(rows.size());
    for (const std::size_t i : order)
        sorted.push_back(std::move(rows[i]));
    rows.swap(sorted);
}

}  // namespace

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

void SortRows(std::vector<KxRecordRow>& rows, KxRecordColumn column, bool bAscending)
{
    if (column == KxRecordColumn::BirthDate || column == KxRecordColumn::Saved)
    {
        std::vector<int64_t> keys;
        keys.reserve(rows.size());
        for (const KxRecordRow& row : rows)
            keys.push_back(DateKey(column == KxRecordColumn::Saved ? row.lastSaved : row.birthDate));
        SortByKeys(rows, keys, bAscending);
        return;
    }
    std::vector<CTextKey> keys;
    keys.reserve(rows.size());
    for (const KxRecordRow& row : rows)
        keys.emplace_back(TextOf(row, column));
    SortByKeys(rows, keys, bAscending);
}
