// The records list as the window shows it: searching, filtering by period
// and sorting rows held in memory. Plain logic, built natively for its tests.
#pragma once

#include "records/record_row.h"

#include <string>
#include <vector>

// The period the window filters on; each counts whole local days, today
// included.
enum class KxPeriod
{
    Today,
    Last7Days,
    Last30Days,
    All
};

// The list's sortable columns, in the list's order.
enum class KxRecordColumn
{
    IdNumber,
    Name,
    Sex,
    BirthDate,
    Saved
};

// The number contains strSearch with ASCII letters in any case ("x" finds
// "X"), or the name contains it byte for byte. An empty search matches.
bool MatchesSearch(const KxRecordRow& row, const std::string& strSearch);

// The first moment of the period, "YYYY-MM-DDT00:00:00", for a local date
// today; "" for All. Last7Days is today and the six days before it.
std::string PeriodCutoff(KxPeriod period, int nYear, int nMonth, int nDay);

// Sorts by one column, then by number ascending; bAscending false for
// newest (or largest) first. Dates compare by their numbers, other texts by
// bytes.
void SortRows(std::vector<KxRecordRow>& rows, KxRecordColumn column, bool bAscending);
