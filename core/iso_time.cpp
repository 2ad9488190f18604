#include "core/iso_time.h"

#include <cstdio>

std::string FormatIsoTime(int nYear, int nMonth, int nDay, int nHour, int nMinute, int nSecond)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", nYear, nMonth, nDay, nHour, nMinute, nSecond);
    return text;
}
