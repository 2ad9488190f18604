// Reading cards: the status lines each reader answer gives, and the holder's
// record a good read shows.
#include "karovex_run.h"

#include "label_watch.h"
#include "res/resource.h"

using namespace uidrv;

namespace
{

const char kConnected[] = "身份证阅读器已连接";
const char kNotConnected[] = "身份证阅读器未连接...";
const char kReadOk[] = "读卡成功，请重新放卡...";
const char kNoCard[] = "寻卡失败，请放卡...";
const char kSelectFailed[] = "选卡失败";
const char kReadFailed[] = "读取身份证信息失败";

// Written over labels from outside: a label that still shows it was not
// written since.
const char kMarker[] = "#";

const std::vector<std::string> kNoRecord(10);

struct PollCase
{
    const char* name;
    const char* polls;  // "A" is card A; the last code repeats
    size_t steps;       // before the repeated code
    const char* reader;
    const char* message;
    bool rewritesStatus;  // each poll of the repeated code writes both lines again
    bool cardRead;        // card A was read first and its record stays
    bool rewritesRecord;  // each poll of the repeated code writes the record again
};

void PrintTo(const PollCase& c, std::ostream* os)
{
    *os << c.name << " (" << c.polls << " repeat)";
}

class PollRun : public KarovexRun, public ::testing::WithParamInterface<PollCase>
{
};

// Once the repeated code has been polled, both status lines and the record
// are as the table says. Then markers go into the status lines and the name
// label, and two more polls show which of them the code writes again.
TEST_P(PollRun, StatusLinesFollowTheReaderAnswer)
{
    const PollCase& c = GetParam();
    ASSERT_TRUE(Start(CScenario().Card("A", kCardA).Poll(std::string(c.polls) + " repeat")));
    ASSERT_TRUE(WaitPollsDone(c.steps + 1));
    EXPECT_TRUE(WaitUntil([&] { return Label(IDC_READER_STATE) == c.reader && Label(IDC_MESSAGE) == c.message; },
                          kWaitMs))
        << Label(IDC_READER_STATE) << " / " << Label(IDC_MESSAGE);
    EXPECT_EQ(HolderLabels(), c.cardRead ? kCardALabels : kNoRecord);

    for (const int id : {IDC_READER_STATE, IDC_MESSAGE, IDC_NAME})
        ASSERT_TRUE(SetLabel(id, kMarker));
    ASSERT_TRUE(WaitPollsDone(Calls("VXRC_ReadCard") + 1));
    if (c.rewritesStatus)
    {
        EXPECT_TRUE(WaitLabel(IDC_READER_STATE, c.reader)) << Label(IDC_READER_STATE);
        EXPECT_TRUE(WaitLabel(IDC_MESSAGE, c.message)) << Label(IDC_MESSAGE);
    }
    else
    {
        EXPECT_EQ(Label(IDC_READER_STATE), kMarker);
        EXPECT_EQ(Label(IDC_MESSAGE), kMarker);
    }
    if (c.rewritesRecord)
    {
        EXPECT_TRUE(WaitLabel(IDC_NAME, kCardALabels[0])) << Label(IDC_NAME);
    }
    else
    {
        EXPECT_EQ(Label(IDC_NAME), kMarker);
    }
}

const PollCase kPollCases[] = {
    {"NotConnected", "-1", 0, kNotConnected, "", true, false, false},
    {"NoCard", "-2", 0, kConnected, kNoCard, true, false, false},
    {"SelectFailed", "-3", 0, kConnected, kSelectFailed, true, false, false},
    {"ReadFailed", "-4", 0, kConnected, kReadFailed, true, false, false},
    {"CardRead", "1:A", 0, kConnected, kReadOk, true, true, true},
    {"NoCardAfterARead", "1:A -2", 1, kConnected, kReadOk, false, true, false},
    {"NoCardAfterSelectFailedOnAShownCard", "1:A -3 -2", 2, kConnected, kSelectFailed, false, true, false},
    {"NotConnectedAfterARead", "1:A -1", 1, kNotConnected, "", true, true, false},
    {"NoCardAfterNotConnected", "1:A -1 -2", 2, kConnected, kNoCard, true, true, false},
    {"NothingToReport", "-2 0", 1, kConnected, kNoCard, false, false, false},
    {"UnknownCodeTwo", "-3 2", 1, kConnected, kSelectFailed, false, false, false},
    {"UnknownCodeMinusFive", "1:A -4 -5", 2, kConnected, kReadFailed, false, true, false},
    {"UnknownCodeIntMin", "1:A -3 -2147483648", 2, kConnected, kSelectFailed, false, true, false},
    {"UnknownCodeIntMax", "-1 2147483647", 1, kNotConnected, "", false, false, false},
};

INSTANTIATE_TEST_SUITE_P(Poll, PollRun, ::testing::ValuesIn(kPollCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Label writes as the labels handled them: (control id, text).
using Writes = std::vector<std::pair<int, std::string>>;

Writes StatusWrite(const char* reader, const char* message)
{
    const std::string blank(21, ' ');
    return {{IDC_READER_STATE, blank}, {IDC_MESSAGE, blank}, {IDC_READER_STATE, reader}, {IDC_MESSAGE, message}};
}

// Every write of every kind of poll, watched from inside the program: a
// status line is blanked with 21 spaces before its text, the two lines in
// the order reader, message, reader, message; a good read then writes each
// holder label once, in the card's order, with no blanking; polls that
// change nothing write nothing.
TEST_F(KarovexRun, EachPollWritesItsLabelsInOrder)
{
    e2e::CLabelWatch watch;
    ASSERT_TRUE(watch.Ok());
    m_env.push_back(watch.Environment());
    // One poll of each kind, over and over; -1 ends the showing of the card.
    ASSERT_TRUE(Start(CScenario().Card("A", kCardA).Poll("-2 1:A -2 -3 -4 -1 0 loop")));
    ASSERT_TRUE(watch.Attach(m_hwndMain, kWaitMs));
    LARGE_INTEGER watched;
    QueryPerformanceCounter(&watched);

    Writes read = StatusWrite(kConnected, kReadOk);
    for (size_t i = 0; i < std::size(kHolderLabelIds); ++i)
        read.push_back({kHolderLabelIds[i], kCardALabels[i]});
    const Writes cycle[] = {StatusWrite(kConnected, kNoCard),
                            read,
                            {},
                            StatusWrite(kConnected, kSelectFailed),
                            StatusWrite(kConnected, kReadFailed),
                            StatusWrite(kNotConnected, ""),
                            {}};

    // A whole cycle of polls that began after the watch, and the poll after
    // it: its return ends the writes of the last one.
    CallLog polls;
    size_t first = 0;
    ASSERT_TRUE(WaitUntil(
        [&] {
            polls = CallsTo(Log(), "VXRC_ReadCard");
            while (first < polls.size() && polls[first].ticks <= watched.QuadPart)
                ++first;
            return polls.size() > first + std::size(cycle);
        },
        kWaitMs));
    const auto writes = watch.Writes();
    for (size_t i = first; i < first + std::size(cycle); ++i)
    {
        SCOPED_TRACE("poll " + std::to_string(i + 1) + ", code " + polls[i].result);
        Writes seen;
        for (const auto& write : writes)
            if (write.ticks > polls[i].ticks && write.ticks < polls[i + 1].ticks)
                seen.push_back({write.id, write.text});
        EXPECT_EQ(seen, cycle[i % std::size(cycle)]);
    }
}

// Two cards read one after the other show in full, each formatted: the
// name and the validity end trimmed, the month without and the day with its
// leading zero, "长期" after the dotted start, padding elsewhere kept,
// missing values empty.
TEST_F(KarovexRun, GoodReadShowsTheFormattedRecord)
{
    const CardProps padded = {{"Name", "  张三丰 \t"},
                              {"Sex", "男"},
                              {"Nation", "汉"},
                              {"BirthDay", "19800105"},
                              {"Address", " 北京市东城区 景山前街4号  "},
                              {"IdNum", "11010119800105003X"},
                              {"Issuer", "北京市公安局东城分局 "},
                              {"UseLifeStart", "20150101 "},
                              {"UseLifeEnd", " 长期 "}};
    const CardProps sparse = {{"Name", "李四"},
                              {"BirthDay", "20011209"},
                              {"IdNum", "110101200112090021"},
                              {"UseLifeStart", "20100517"},
                              {"UseLifeEnd", "20300517"}};
    ASSERT_TRUE(Start(CScenario().Card("P", padded).Card("S", sparse).Poll("1:P 0*5 1:S 0 repeat")));

    const std::vector<std::string> paddedLabels = {"张三丰",
                                                   "男",
                                                   "汉",
                                                   "1980",
                                                   "1",
                                                   "05",
                                                   " 北京市东城区 景山前街4号  ",
                                                   "11010119800105003X",
                                                   "北京市公安局东城分局 ",
                                                   "2015.01.01-长期"};
    EXPECT_TRUE(WaitUntil([&] { return HolderLabels() == paddedLabels; }, kWaitMs))
        << ::testing::PrintToString(HolderLabels());

    const std::vector<std::string> sparseLabels = {
        "李四", "", "", "2001", "12", "09", "", "110101200112090021", "", "2010.05.17-2030.05.17"};
    EXPECT_TRUE(WaitUntil([&] { return HolderLabels() == sparseLabels; }, kWaitMs))
        << ::testing::PrintToString(HolderLabels());
    EXPECT_EQ(Label(IDC_MESSAGE), kReadOk);
}

}  // namespace
