#include "core/record_format.h"

#include <gtest/gtest.h>

#include "core/texts.h"

namespace
{

TEST(BirthDay, SplitsByBytes)
{
    const struct
    {
        const char* b;
        const char* year;
        const char* month;
        const char* day;
    } cases[] = {
        {"19851207", "1985", "12", "07"},
        {"19901005", "1990", "10", "05"},
        {"20000101", "2000", "1", "01"},  // the month loses its zero, the day keeps it
        {"19770930", "1977", "9", "30"},
        {"1985120", "1985", "12", "0"},  // short values give short pieces
        {"198512", "1985", "12", ""},
        {"19850", "1985", "", ""},  // byte 4 is '0' and byte 5 is missing
        {"1985", "1985", "", ""},   // no byte 4: the month is empty
        {"198", "198", "", ""},
        {"", "", "", ""},
        {"19851207 ", "1985", "12", "07"},  // bytes past the eighth are never used
    };
    for (const auto& c : cases)
    {
        const BirthPieces p = SplitBirthDay(c.b);
        EXPECT_EQ(p.year, c.year) << c.b;
        EXPECT_EQ(p.month, c.month) << c.b;
        EXPECT_EQ(p.day, c.day) << c.b;
    }
}

TEST(Validity, FormatsBothDatesOrLongTerm)
{
    const std::string longTerm = kTxtLongTerm;
    const struct
    {
        std::string start, end, shown;
    } cases[] = {
        {"20150302", "20250302", "2015.03.02-2025.03.02"},
        {"20150302", longTerm, "2015.03.02-" + longTerm},
        {"20150302", "  " + longTerm + " \t", "2015.03.02-" + longTerm},  // the end is trimmed
        {"20150302 ", "20350302", "2015.03.02-2035.03.02"},               // the start is not, but only 8 bytes count
        {"", "", "..-.."},
        {"", longTerm, "..-" + longTerm},
        {"2015", "20250302 ", "2015..-2025.03.02"},
        {"20150302", longTerm + "X", "2015.03.02-" + BytePiece(longTerm + "X", 0, 4) + ".X."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatValidity(c.start, c.end), c.shown) << c.start << "|" << c.end;
}

TEST(Trim, RemovesTheSixSpaceBytesAtBothEnds)
{
    const struct
    {
        std::string value, trimmed;
    } cases[] = {
        {"  Zhang San \t\r\n\v\f", "Zhang San"},
        {"\xD5\xC5\xC8\xFD  ", "\xD5\xC5\xC8\xFD"},    // 张三 with trailing spaces
        {" \xD5\xC5 \xC8\xFD ", "\xD5\xC5 \xC8\xFD"},  // inner spaces stay
        {"\xB0\x20", "\xB0\x20"},  // a lone lead byte before a space would be cut; here it is a pair
        {"   ", ""},
        {"", ""},
        {"\xB3\xA4\xC6\xDA", "\xB3\xA4\xC6\xDA"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TrimSpaces(c.value), c.trimmed);
}

TEST(BytePiece, CutsAtTheEnd)
{
    EXPECT_EQ(BytePiece("abcdef", 4, 2), "ef");
    EXPECT_EQ(BytePiece("abcde", 4, 2), "e");
    EXPECT_EQ(BytePiece("abcd", 4, 2), "");
    EXPECT_EQ(BytePiece("ab", 6, 2), "");
}

}  // namespace
