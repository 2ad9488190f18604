/*
 * Checks the rules behind the list of saved records: how far back a period reaches, how rows are
 * sorted and which rows a search finds. The three are tested apart, on rows built in memory.
 * Cutoffs are texts in the same padded form as the rows' save times, so the two can be compared as
 * plain strings.
 */
#include "recordswnd/record_list.h"

#include <gtest/gtest.h>

#include <set>

namespace
{

struct CutoffCase
{
    KxPeriod period;
    int nYear, nMonth, nDay;
    const char* expected;
};

// Today counts as one of the days, so seven days go back 6 and thirty go back 29: from 17 December
// that is 11 December and 18 November. The result is the midnight that starts that day, and the
// period without a limit gives an empty text. The year 2000 has a 29 February and 2100 has none,
// hence 24 and 23 February.
TEST(RecordList, PeriodCutoffsCountWholeDaysBack)
{
    const CutoffCase cases[] = {
        {KxPeriod::Today, 2026, 12, 17, "2026-12-17T00:00:00"},
        {KxPeriod::Last7Days, 2026, 12, 17, "2026-12-11T00:00:00"},
        {KxPeriod::Last30Days, 2026, 12, 17, "2026-11-18T00:00:00"},
        {KxPeriod::All, 2026, 12, 17, ""},
        // Across a month, a year, and February with and without a leap day.
        {KxPeriod::Last7Days, 2026, 12, 3, "2026-11-27T00:00:00"},
        {KxPeriod::Last7Days, 2026, 1, 3, "2025-12-28T00:00:00"},
        {KxPeriod::Last30Days, 2026, 1, 15, "2025-12-17T00:00:00"},
        {KxPeriod::Last7Days, 2026, 3, 1, "2026-02-23T00:00:00"},
        {KxPeriod::Last7Days, 2024, 3, 1, "2024-02-24T00:00:00"},
        {KxPeriod::Today, 2024, 2, 29, "2024-02-29T00:00:00"},
        {KxPeriod::Last30Days, 2024, 3, 30, "2024-03-01T00:00:00"},
        {KxPeriod::Last30Days, 2024, 2, 29, "2024-01-31T00:00:00"},
        {KxPeriod::Last7Days, 2000, 3, 1, "2000-02-24T00:00:00"},
        {KxPeriod::Last7Days, 2100, 3, 1, "2100-02-23T00:00:00"},
    };
    for (const CutoffCase& c : cases)
        EXPECT_EQ(PeriodCutoff(c.period, c.nYear, c.nMonth, c.nDay), c.expected)
            << c.nYear << "-" << c.nMonth << "-" << c.nDay << " period " << static_cast<int>(c.period);
}

KxRecordRow Row(const std::string& id, const std::string& name, const std::string& birth, const std::string& saved)
{
    KxRecordRow row;
    row.idNumber = id;
    row.name = name;
    row.birthDate = birth;
    row.lastSaved = saved;
    return row;
}

// Joins the numbers in row order; with one-letter numbers the whole order reads as one short word.
std::string Order(const std::vector<KxRecordRow>& rows)
{
    std::string ids;
    for (const KxRecordRow& row : rows)
        ids += row.idNumber;
    return ids;
}

TEST(RecordList, SortRowsByColumnThenNumber)
{
    // The rows start in no sorted order. The u8 literals go into std::string, which compiles only
    // while they are made of char, that is before C++20.
    const std::vector<KxRecordRow> rows = {
        Row("c", "N2", u8"1980年1月5日", "2026-12-17T10:00:00"),
        Row("b", "N1", u8"1949年2月28日", "2026-12-17T12:00:00"),
        Row("a", "N2", u8"1949年12月1日", "2026-12-17T10:00:00"),
        Row("d", "N1", u8"1949年12月10日", "2026-12-16T23:00:00"),
    };
    // Descending order turns the column round but not the tie rule: a and c share a save time and
    // come out as "ac" both ways. Comparing birth dates as text would also put day 10 before day
    // 1, since "0" sorts before the character that follows the 1.
    const struct
    {
        KxRecordColumn column;
        bool bAscending;
        const char* expected;
    } cases[] = {
        {KxRecordColumn::Saved, false, "bacd"},  // a tie goes by number
        {KxRecordColumn::Saved, true, "dacb"},
        {KxRecordColumn::Name, true, "bdac"},
        {KxRecordColumn::IdNumber, false, "dcba"},
        // Dates by their numbers: February before December though "2" > "1".
        {KxRecordColumn::BirthDate, true, "badc"},
        {KxRecordColumn::BirthDate, false, "cdab"},
    };
    for (const auto& c : cases)
    {
        // SortRows works in place, so each case gets a fresh copy and does not depend on the order
        // the last one left.
        std::vector<KxRecordRow> sorted = rows;
        SortRows(sorted, c.column, c.bAscending);
        EXPECT_EQ(Order(sorted), c.expected) << static_cast<int>(c.column) << " " << c.bAscending;
    }
}

// Typed text is matched literally: no character is a wildcard.
TEST(RecordList, SearchFindsPartsOfTheNumberInAnyCaseOrOfTheNameAsTyped)
{
    auto row = [](const char* id, const std::string& name) {
        KxRecordRow r;
        r.idNumber = id;
        r.name = name;
        return r;
    };
    // Long enough to show that a long search text is compared whole: 200 N's find this row, while
    // 200 digits find nothing.
    const std::string longName(200, 'N');
    const std::vector<KxRecordRow> rows = {row("11010519491231002X", u8"张三"),
                                           row("110105194912310035", u8"李%四"),
                                           row("44030119800101123X", u8"王_五"),
                                           row("44030119800101124A", u8"王x五"),
                                           row("5", "O'Brien"),
                                           row("7", "a\\b"),
                                           row("8", "Anna"),
                                           row("9", longName)};
    // A row is found through either field: "x" matches two numbers ending in X, and the third row,
    // whose number ends in A, through its name. That name also differs from its neighbour's just
    // where the other has "_", so a wildcard reading of "_" would show up as an extra hit.
    const std::vector<std::pair<std::string, std::set<std::string>>> cases = {
        {"",
         {"11010519491231002X", "110105194912310035", "44030119800101123X", "44030119800101124A", "5", "7", "8", "9"}},
        {"002x", {"11010519491231002X"}},
        {"002X", {"11010519491231002X"}},
        {"x", {"11010519491231002X", "44030119800101123X", "44030119800101124A"}},
        {"1101051949", {"11010519491231002X", "110105194912310035"}},
        {"%", {"110105194912310035"}},
        {"_", {"44030119800101123X"}},
        {"'", {"5"}},
        {"\\", {"7"}},
        {u8"张", {"11010519491231002X"}},
        {"Ann", {"8"}},
        {"anna", {}},  // names compare byte for byte
        {longName, {"9"}},
        {std::string(200, '1'), {}},
    };
    for (const auto& [search, expected] : cases)
    {
        // A set, so the comparison does not depend on the order of the rows.
        std::set<std::string> found;
        for (const KxRecordRow& r : rows)
            if (MatchesSearch(r, search))
                found.insert(r.idNumber);
        EXPECT_EQ(found, expected) << search;
    }
}

}  // namespace
