#include "core/cp936.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

constexpr std::size_t npos = std::string_view::npos;

TEST(Cp936, LastCharSkipsTrailBytesThatLookLikeIt)
{
    // 誠 is D5 5C: its trail byte is a backslash; 张 is D5 C5.
    const struct
    {
        std::string text;
        char c;
        std::size_t at;
    } cases[] = {
        {"C:\\k\\x.exe", '\\', 4},
        {"C:\\\xD5\x5C\\x.exe", '\\', 5},
        {"C:\\k\\\xD5\x5C.exe", '\\', 4},
        {"\xD5\x5C", '\\', npos},
        {"\xD5\xC5.\xD5\x2E", '.', 2},  // a trail byte 0x2E is no dot
        {"ab\xD5", 'b', 1},             // a lead byte at the end stands alone
        {"ab\xD5", '\xD5', 2},
        {"", '\\', npos},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindLastChar(c.text, c.c), c.at) << c.text;
}

TEST(Cp936, CharBytes)
{
    const std::string text = "a\xD5\xC5\x81";
    EXPECT_EQ(CharBytesAt(text, 0), 1u);
    EXPECT_EQ(CharBytesAt(text, 1), 2u);
    EXPECT_EQ(CharBytesAt(text, 3), 1u);        // no byte left to take
    EXPECT_EQ(CharBytesAt("\x80\x5C", 0), 1u);  // 0x80 and 0xFF lead nothing
    EXPECT_EQ(CharBytesAt("\xFE\x5C", 0), 2u);
}

}  // namespace
