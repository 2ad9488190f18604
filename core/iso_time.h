// Local times as the records index keeps them: ISO 8601 without a zone,
// "2026-12-17T15:04:05", which sort as text in time order.
#pragma once

#include <string>

std::string FormatIsoTime(int nYear, int nMonth, int nDay, int nHour, int nMinute, int nSecond);
