// UTF-8/UTF-16 conversion.
#include <gtest/gtest.h>

#include "simtext.h"

namespace
{

TEST(SimText, Utf8RoundTrip)
{
    const std::u16string cases[] = {u"", u"Name", u"张三  ", u"阿依古丽·买买提", u"\U0002A6A5 rare", u"\t\"\\"};
    for (const std::u16string& text : cases)
    {
        std::u16string back;
        ASSERT_TRUE(sim::Utf8ToUtf16(sim::Utf16ToUtf8(text), back));
        EXPECT_EQ(back, text);
    }
    std::u16string out;
    ASSERT_TRUE(sim::Utf8ToUtf16("\xE5\xBC\xA0", out));
    EXPECT_EQ(out, u"张");
}

TEST(SimText, RejectsMalformedUtf8)
{
    const char* const bad[] = {"\xE5\xBC",        "\x80", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                               "\xD5\xC5\xC8\xFD" /* GBK */};
    for (const char* text : bad)
    {
        std::u16string out;
        EXPECT_FALSE(sim::Utf8ToUtf16(text, out)) << text;
    }
    EXPECT_EQ(sim::Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

}  // namespace
