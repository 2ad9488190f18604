// What the bridge works out from a card's number and dates.
#include "bridge/id_checks.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(IdChecks, TheCheckCharacterOfGb11643)
{
    const struct
    {
        const char* id;
        bool bValid;
    } cases[] = {
        {"11010519491231002X", true},                                  // X for 10
        {"440524188001010014", true},  {"110105194912310021", false},  // the right X replaced by a digit
        {"440524188001010015", false},                                 // last digit off by one
        {"440524188001011014", false},                                 // a digit in the body changed
        {"11010519491231002x", false},                                 // the card's X is upper case
        {"1101051949123100X2", false},                                 // X only last
        {"11010519491231002", false},  {"11010519491231002X0", false}, {"", false},
        {"11010519A91231002X", false}, {" 11010519491231002X", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IdCheckDigitValid(c.id), c.bValid) << c.id;
}

TEST(IdChecks, OnlyARealCalendarDayParses)
{
    const char* const good[] = {"19900101", "20000229", "20241231", "00010101"};
    for (const char* text : good)
        EXPECT_TRUE(ParseCardDate(text).has_value()) << text;
    const char* const bad[] = {"19000229", "20230229", "20240230",  "20240431",  "20241301", "20240001", "20240100",
                               "00000101", "2024010",  "202401011", "2024-1-01", "",         u8"长期",   "2024O101"};
    for (const char* text : bad)
        EXPECT_FALSE(ParseCardDate(text).has_value()) << text;
    EXPECT_EQ(FormatIsoDate(*ParseCardDate("20240229")), "2024-02-29");
}

TEST(IdChecks, ACardIsValidThroughItsEndDate)
{
    const KxLocalDate today{2026, 12, 18};
    const struct
    {
        std::string validTo;
        std::optional<bool> expired;
    } cases[] = {
        {"20261217", true},        {"20261218", false}, {"20261219", false}, {"20251231", true},
        {"20270101", false},       {u8"长期", false},   {"", std::nullopt},  {"20261332", std::nullopt},
        {"长期", std::nullopt},  // the word in code page 936 is no card text of a snapshot
        {u8"长期 ", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CardExpired(c.validTo, today), c.expired) << c.validTo;
}

TEST(IdChecks, AgeAndUnder18AroundTheBirthday)
{
    const struct
    {
        const char* birth;
        KxLocalDate today;
        std::optional<int> age;
        std::optional<bool> bUnder18;
    } cases[] = {
        {"20000615", {2018, 6, 14}, 17, true},
        {"20000615", {2018, 6, 15}, 18, true},  // the 18th birthday itself: still under 18
        {"20000615", {2018, 6, 16}, 18, false},
        {"20000615", {2019, 1, 1}, 18, false},
        {"20000615", {2000, 6, 15}, 0, true},
        {"19491231", {2026, 12, 18}, 76, false},
        {"19491231", {2026, 12, 31}, 77, false},
        // 29 February: in a common year the birthday is 1 March.
        {"20000229", {2018, 2, 28}, 17, true},
        {"20000229", {2018, 3, 1}, 18, true},
        {"20000229", {2018, 3, 2}, 18, false},
        {"20000229", {2001, 2, 28}, 0, true},
        {"20000229", {2001, 3, 1}, 1, true},
        {"20000229", {2004, 2, 28}, 3, true},
        {"20000229", {2004, 2, 29}, 4, true},
        // Eighteen years after a leap year is never one: always 1 March.
        {"19920229", {2010, 2, 28}, 17, true},
        {"19920229", {2010, 3, 1}, 18, true},
        {"19920229", {2010, 3, 2}, 18, false},
        {"19960229", {2014, 3, 1}, 18, true},
        {"19800229", {1998, 3, 1}, 18, true},
        {"19800229", {1998, 3, 2}, 18, false},
        // Born after today, or no date: nothing to say.
        {"20261219", {2026, 12, 18}, std::nullopt, std::nullopt},
        {"20230229", {2026, 12, 18}, std::nullopt, std::nullopt},
        {"", {2026, 12, 18}, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases)
    {
        const std::string when = std::string(c.birth) + " on " + FormatIsoDate(c.today);
        EXPECT_EQ(AgeInYears(c.birth, c.today), c.age) << when;
        EXPECT_EQ(IsUnder18(c.birth, c.today), c.bUnder18) << when;
    }
}

}  // namespace
