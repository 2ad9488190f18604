// UTF-8/UTF-16 conversion and the call log's lines.
#include <gtest/gtest.h>

#include "calllog.h"
#include "simtext.h"

namespace {

TEST(SimText, Utf8RoundTrip)
{
    const std::u16string cases[] = {u"", u"Name", u"张三  ", u"阿依古丽·买买提", u"\U0002A6A5 rare", u"\t\"\\"};
    for (const std::u16string& text : cases) {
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
    const char* const bad[] = {"\xE5\xBC", "\x80", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xD5\xC5\xC8\xFD" /* GBK */};
    for (const char* text : bad) {
        std::u16string out;
        EXPECT_FALSE(sim::Utf8ToUtf16(text, out)) << text;
    }
    EXPECT_EQ(sim::Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

TEST(SimCallLog, LinesRoundTrip)
{
    const std::string value = u8"张三 \"q\" \\ \n\x01";  // u8: narrow literals are GBK
    const std::string line = sim::FormatCallLine({1234, 5678}, "VXRC_GetPropValue", "Name", value, true);
    EXPECT_EQ(line, u8"1234 t=5678 VXRC_GetPropValue \"Name\" -> \"张三 \\\"q\\\" \\\\ \\n\\u0001\"");
    sim::LogLine parsed;
    ASSERT_TRUE(sim::ParseLogLine(line + "\r", parsed));
    EXPECT_EQ(parsed.ms, 1234);
    EXPECT_EQ(parsed.thread, 5678u);
    EXPECT_EQ(parsed.ticks, -1);
    EXPECT_EQ(parsed.call, "VXRC_GetPropValue");
    EXPECT_EQ(parsed.arg, "Name");
    EXPECT_TRUE(parsed.resultQuoted);
    EXPECT_EQ(parsed.result, value);

    ASSERT_TRUE(sim::ParseLogLine(sim::FormatCallLine({7, 1}, "VXRC_GetPropValue", "Sex", "(null)", false), parsed));
    EXPECT_FALSE(parsed.resultQuoted);
    EXPECT_EQ(parsed.result, "(null)");

    ASSERT_TRUE(sim::ParseLogLine(sim::FormatCallLine({8, 1}, "VXRC_ReadCard", std::nullopt, "-2", false), parsed));
    EXPECT_FALSE(parsed.arg);
    EXPECT_EQ(parsed.result, "-2");

    ASSERT_TRUE(sim::ParseLogLine(sim::FormatNoteLine({9, 2}, "line 3:\nbad"), parsed));
    EXPECT_EQ(parsed.call, "!");
    EXPECT_EQ(parsed.note, "line 3: bad");
}

// The performance counter, when given, sits between the thread and the call.
TEST(SimCallLog, LinesCarryTheCounter)
{
    const long long ticks = 123456789012345LL;
    const std::string line = sim::FormatCallLine({12, 34, ticks}, "VXRC_ReadCard", std::nullopt, "1", false);
    EXPECT_EQ(line, "12 t=34 q=123456789012345 VXRC_ReadCard -> 1");
    sim::LogLine parsed;
    ASSERT_TRUE(sim::ParseLogLine(line, parsed));
    EXPECT_EQ(parsed.ms, 12);
    EXPECT_EQ(parsed.thread, 34u);
    EXPECT_EQ(parsed.ticks, ticks);
    EXPECT_EQ(parsed.call, "VXRC_ReadCard");
    EXPECT_EQ(parsed.result, "1");

    ASSERT_TRUE(sim::ParseLogLine(sim::FormatNoteLine({5, 6, 0}, "note"), parsed));
    EXPECT_EQ(parsed.ticks, 0);
    EXPECT_EQ(parsed.call, "!");
    EXPECT_EQ(parsed.note, "note");
}

TEST(SimCallLog, RejectsOtherLines)
{
    const char* const bad[] = {"", "x t=1 VXRC_Init -> 1", "1 t= VXRC_Init -> 1", "1 t=2 VXRC_Init",
                               "1 t=2 VXRC_SaveIDCard \"C:\\a -> 1", "1 t=2 VXRC_Init -> ", "1 t=2 F \"a\" -> \"b",
                               "1 t=2 q= VXRC_Init -> 1", "1 t=2 q=-3 VXRC_Init -> 1", "1 t=2 q=4"};
    sim::LogLine parsed;
    for (const char* line : bad) EXPECT_FALSE(sim::ParseLogLine(line, parsed)) << line;
}

}  // namespace
