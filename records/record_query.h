// Searching, filtering by period and sorting the records list: the rules the
// index applies in SQL, for rows held in memory.
#pragma once

#include "records/record_row.h"

#include <string>
#include <vector>

// The escape character of every LIKE pattern made here: `LIKE ? ESCAPE '\'`.
inline constexpr char kLikeEscape = '\\';

// text with %, _ and the escape character escaped, to match literally.
std::string EscapeLike(const std::string& text);

// "%text%", escaped: contains text.
std::string ContainsPattern(const std::string& text);

// As the index searches: the number contains strSearch with ASCII letters in
// any case, or the name contains it byte for byte. An empty search matches.
bool MatchesSearch(const KxRecordRow& row, const std::string& strSearch);

// The first moment of the period, "YYYY-MM-DDT00:00:00", for a local date
// today; "" for All. Last7Days is today and the six days before it.
std::string PeriodCutoff(KxPeriod period, int nYear, int nMonth, int nDay);

// Sorts by one column, then by number ascending; bAscending false for
// newest (or largest) first. Dates compare by their numbers, other texts by
// bytes.
void SortRows(std::vector<KxRecordRow>& rows, KxRecordColumn column, bool bAscending);
