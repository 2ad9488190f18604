#include "core/iso_time.h"

#include <gtest/gtest.h>

// Padded fields keep text order equal to time order.
TEST(IsoTime, PadsEveryField)
{
    EXPECT_EQ(FormatIsoTime(2026, 1, 2, 3, 4, 5), "2026-01-02T03:04:05");
    EXPECT_EQ(FormatIsoTime(2026, 12, 17, 23, 59, 59), "2026-12-17T23:59:59");
    EXPECT_LT(FormatIsoTime(2026, 9, 30, 23, 0, 0), FormatIsoTime(2026, 10, 1, 0, 0, 0));
}
