// The call log's lines: formatting, parsing, and calls in progress at once.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "calllog.h"

namespace
{

// Leave lines: the call, its argument and its result; the performance
// counter, when given, sits between the thread and the call. Each parses
// back with or without a carriage return.
TEST(SimCallLog, LeaveLinesRoundTrip)
{
    struct Case
    {
        sim::LogStamp stamp;
        const char* call;
        std::optional<std::string> arg;
        std::string result;
        bool quoted;
        std::string text;
    };
    const std::string value = u8"张三 \"q\" \\ \n\x01";  // u8: narrow literals are GBK
    const Case cases[] = {
        {{1234, 5678},
         "VXRC_GetPropValue",
         "Name",
         value,
         true,
         u8"1234 t=5678 VXRC_GetPropValue \"Name\" -> \"张三 \\\"q\\\" \\\\ \\n\\u0001\""},
        {{7, 1}, "VXRC_GetPropValue", "Sex", "(null)", false, "7 t=1 VXRC_GetPropValue \"Sex\" -> (null)"},
        {{8, 1}, "VXRC_ReadCard", std::nullopt, "-2", false, "8 t=1 VXRC_ReadCard -> -2"},
        {{12, 34, 123456789012345LL},
         "VXRC_ReadCard",
         std::nullopt,
         "1",
         false,
         "12 t=34 q=123456789012345 VXRC_ReadCard -> 1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        const std::string line = sim::FormatCallLine(c.stamp, c.call, c.arg, c.result, c.quoted);
        EXPECT_EQ(line, c.text);
        for (const char* end : {"", "\r"})
        {
            sim::LogLine parsed;
            ASSERT_TRUE(sim::ParseLogLine(line + end, parsed));
            EXPECT_FALSE(parsed.enter);
            EXPECT_EQ(parsed.ms, c.stamp.ms);
            EXPECT_EQ(parsed.thread, c.stamp.thread);
            EXPECT_EQ(parsed.ticks, c.stamp.ticks);
            EXPECT_EQ(parsed.call, c.call);
            EXPECT_EQ(parsed.arg, c.arg);
            EXPECT_EQ(parsed.result, c.result);
            EXPECT_EQ(parsed.resultQuoted, c.quoted);
        }
    }
}

// Notes: one line, whatever line ends the text had.
TEST(SimCallLog, NoteLinesRoundTrip)
{
    struct Case
    {
        sim::LogStamp stamp;
        const char* note;
        const char* shown;
        const char* text;
    };
    const Case cases[] = {
        {{9, 2}, "line 3:\nbad", "line 3: bad", "9 t=2 ! line 3: bad"},
        {{5, 6, 0}, "note", "note", "5 t=6 q=0 ! note"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        const std::string line = sim::FormatNoteLine(c.stamp, c.note);
        EXPECT_EQ(line, c.text);
        sim::LogLine parsed;
        ASSERT_TRUE(sim::ParseLogLine(line, parsed));
        EXPECT_EQ(parsed.ms, c.stamp.ms);
        EXPECT_EQ(parsed.thread, c.stamp.thread);
        EXPECT_EQ(parsed.ticks, c.stamp.ticks);
        EXPECT_EQ(parsed.call, "!");
        EXPECT_EQ(parsed.note, c.shown);
    }
}

// Enter lines: the call and its argument, no result.
TEST(SimCallLog, EnterLinesRoundTrip)
{
    struct Case
    {
        sim::LogStamp stamp;
        const char* call;
        std::optional<std::string> arg;
        const char* text;
    };
    const Case cases[] = {
        {{12, 34, 567}, "VXRC_ReadCard", std::nullopt, "12 t=34 q=567 > VXRC_ReadCard"},
        {{5, 6}, "VXRC_GetPropValue", "Name", "5 t=6 > VXRC_GetPropValue \"Name\""},
        {{7, 8, 9},
         "VXRC_SaveIDCard",
         u8"C:\\记录\\a b.jpg",
         u8"7 t=8 q=9 > VXRC_SaveIDCard \"C:\\\\记录\\\\a b.jpg\""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        const std::string line = sim::FormatEnterLine(c.stamp, c.call, c.arg);
        EXPECT_EQ(line, c.text);
        sim::LogLine parsed;
        ASSERT_TRUE(sim::ParseLogLine(line + "\r", parsed));
        EXPECT_TRUE(parsed.enter);
        EXPECT_EQ(parsed.ms, c.stamp.ms);
        EXPECT_EQ(parsed.thread, c.stamp.thread);
        EXPECT_EQ(parsed.ticks, c.stamp.ticks);
        EXPECT_EQ(parsed.call, c.call);
        EXPECT_EQ(parsed.arg, c.arg);
        EXPECT_EQ(parsed.result, "");
    }
    sim::LogLine parsed;
    ASSERT_TRUE(sim::ParseLogLine("1 t=2 VXRC_Init -> 1", parsed));
    EXPECT_FALSE(parsed.enter);
}

TEST(SimCallLog, RejectsOtherLines)
{
    const char* const bad[] = {"",
                               "x t=1 VXRC_Init -> 1",
                               "1 t= VXRC_Init -> 1",
                               "1 t=2 VXRC_Init",
                               "1 t=2 VXRC_SaveIDCard \"C:\\a -> 1",
                               "1 t=2 VXRC_Init -> ",
                               "1 t=2 F \"a\" -> \"b",
                               "1 t=2 q= VXRC_Init -> 1",
                               "1 t=2 q=-3 VXRC_Init -> 1",
                               "1 t=2 q=4",
                               "1 t=2 > ",
                               "1 t=2 >VXRC_Init",
                               "1 t=2 > VXRC_Init -> 1",
                               "1 t=2 > F \"a",
                               "1 t=2 > F \"a\" x",
                               "1 t=2 > F x"};
    sim::LogLine parsed;
    for (const char* line : bad)
        EXPECT_FALSE(sim::ParseLogLine(line, parsed)) << line;
}

// Calls as enter (>) and leave (<) lines, thread and function, with the
// overlap expected as indices of its two lines.
TEST(SimCallLog, FindsTheFirstOverlap)
{
    struct Step
    {
        char kind;  // '>' enter, '<' leave, '!' note
        unsigned long thread;
        const char* call;
    };
    struct Case
    {
        const char* what;
        std::vector<Step> steps;
        std::optional<std::pair<size_t, size_t>> overlap;
    };
    const char *R = "VXRC_ReadCard", *G = "VXRC_GetPropValue", *S = "VXRC_SaveIDCard", *I = "VXRC_Init";
    const Case cases[] = {
        {"one call after another, from two threads",
         {{'>', 1, I}, {'<', 1, I}, {'>', 2, R}, {'<', 2, R}, {'>', 1, S}, {'!', 2, ""}, {'<', 1, S}},
         std::nullopt},
        {"two threads", {{'>', 1, R}, {'<', 1, R}, {'>', 2, R}, {'>', 1, S}, {'<', 1, S}, {'<', 2, R}}, {{2, 3}}},
        {"a leave between them does not hide it", {{'>', 2, R}, {'>', 1, S}, {'<', 2, R}, {'<', 1, S}}, {{0, 1}}},
        {"nested on one thread", {{'>', 1, R}, {'>', 1, G}, {'<', 1, G}, {'<', 1, R}}, {{0, 1}}},
        {"the earliest of several",
         {{'>', 1, R}, {'>', 2, G}, {'>', 3, S}, {'<', 3, S}, {'<', 2, G}, {'<', 1, R}},
         {{0, 1}}},
        {"log opened during a call", {{'<', 1, I}, {'>', 1, R}, {'<', 1, R}}, std::nullopt},
        {"a call entered before a leave without enter", {{'>', 2, R}, {'<', 2, R}, {'<', 1, I}}, {{2, 0}}},
        {"two leaves without enter", {{'<', 1, I}, {'<', 2, R}}, {{0, 1}}},
        {"a leave of another call does not end one", {{'>', 1, R}, {'<', 1, G}, {'<', 1, R}}, {{1, 0}}},
        {"unfinished at the end", {{'>', 1, R}, {'<', 1, R}, {'>', 1, R}}, std::nullopt},
        {"unfinished while another enters", {{'>', 1, R}, {'>', 2, S}, {'<', 2, S}}, {{0, 1}}},
        {"empty", {}, std::nullopt},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<sim::LogLine> lines;
        for (const Step& step : c.steps)
        {
            sim::LogLine line;
            line.ms = static_cast<long long>(lines.size());
            line.thread = step.thread;
            line.call = step.kind == '!' ? "!" : step.call;
            line.enter = step.kind == '>';
            line.result = step.kind == '<' ? "1" : "";
            lines.push_back(line);
        }
        const std::optional<sim::CallOverlap> found = sim::FindOverlap(lines);
        ASSERT_EQ(found.has_value(), c.overlap.has_value()) << (found ? found->Text() : "none");
        if (!found)
            continue;
        EXPECT_EQ(found->firstIndex, c.overlap->first);
        EXPECT_EQ(found->secondIndex, c.overlap->second);
        EXPECT_EQ(found->first.call, lines[c.overlap->first].call);
        EXPECT_EQ(found->second.thread, lines[c.overlap->second].thread);
    }
}

TEST(SimCallLog, OverlapTextNamesBothCalls)
{
    std::vector<sim::LogLine> lines(2);
    ASSERT_TRUE(sim::ParseLogLine("500 t=8 q=1 > VXRC_ReadCard", lines[0]));
    ASSERT_TRUE(sim::ParseLogLine("612 t=12 q=2 > VXRC_SaveIDCard \"a.jpg\"", lines[1]));
    const std::optional<sim::CallOverlap> found = sim::FindOverlap(lines);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->Text(), "VXRC_SaveIDCard on thread 12 (lines[1], 612 ms) entered while VXRC_ReadCard on thread 8 "
                             "(lines[0], 500 ms) was in progress");
}

}  // namespace
