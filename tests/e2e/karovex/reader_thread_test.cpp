// The reader library has one caller at a time, and the window never waits
// for it: a save clicked while the library is busy neither holds the window
// nor files a record under another holder's number, and every way out ends
// the process in bounded time without a library call overlapping another.
#include "karovex_run.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <iostream>

#include "res/resource.h"

using namespace uidrv;

namespace
{

const char kSaveOk[] = "保存成功，请重新刷卡...";
const char kSaveFailed[] = "保存失败，请重新刷卡...";
const char kReadCard[] = "VXRC_ReadCard";
const char kSaveCall[] = "VXRC_SaveIDCard";
const char kUnit[] = "VXRC_Unit";

const char kIdA[] = "110105198806150315";
const char kIdB[] = "64010419580923024X";

// How long a sent message may wait for the window.
constexpr long long kAnswerMs = 100;

CardProps CardB()
{
    return {{"Name", "马晓燕"},
            {"Sex", "女"},
            {"Nation", "回"},
            {"BirthDay", "19580923"},
            {"Address", "宁夏银川市兴庆区解放东街12号"},
            {"IdNum", kIdB},
            {"Issuer", "银川市公安局兴庆区分局"},
            {"UseLifeStart", "20100517"},
            {"UseLifeEnd", "长期"}};
}

long long MsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

// The longest a WM_NULL sent to the window waited for its answer, probing
// until `until` holds (or kWaitMs passed); -1 if one got no answer at all.
long long LongestAnswerMs(HWND hwnd, const std::function<bool()>& until)
{
    long long longest = 0;
    const auto start = std::chrono::steady_clock::now();
    while (!until() && MsSince(start) < kWaitMs)
    {
        const auto sent = std::chrono::steady_clock::now();
        DWORD_PTR result = 0;
        if (!SendMessageTimeoutA(hwnd, WM_NULL, 0, 0, SMTO_NORMAL, kWaitMs, &result))
            return -1;
        longest = std::max(longest, MsSince(sent));
        Sleep(10);
    }
    return longest;
}

// The identity number of the card the library held when the save was made:
// the reads that had answered 1 by then, counted against the scenario's
// order of cards.
std::string HeldCard(const CallLog& log, size_t saveIndex, const std::vector<std::string>& readOrder)
{
    size_t reads = 0;
    for (size_t i = 0; i < saveIndex; ++i)
        reads += log[i].call == kReadCard && !log[i].enter && log[i].result == "1";
    return reads == 0 ? "" : readOrder.at(reads - 1);
}

class ReaderThreadRun : public KarovexRun
{
protected:
    // The save was either made under the number of the card the library
    // held, or refused.
    void ExpectSaveFiledUnderHeldCard(const std::vector<std::string>& readOrder)
    {
        ASSERT_TRUE(WaitUntil([&] { return Calls(kSaveCall) > 0 || Label(IDC_MESSAGE) == kSaveFailed; }, kWaitMs))
            << Label(IDC_MESSAGE);
        const CallLog log = Log();
        for (size_t i = 0; i < log.size(); ++i)
        {
            if (log[i].call != kSaveCall || log[i].enter)
                continue;
            const std::string held = HeldCard(log, i, readOrder);
            std::cout << "[   INFO   ] saved " << log[i].arg.value_or("") << " while the library held " << held << "\n";
            EXPECT_EQ(log[i].arg, AnsiToUtf8(RecordPath(held))) << "a record filed under another number";
        }
        EXPECT_LE(CountCalls(log, kSaveCall), 1u);
        const auto overlap = sim::FindOverlap(log);
        EXPECT_FALSE(overlap) << overlap->Text();
    }
};

// A save clicked while the library takes 3 s to read a new card: the click
// returns at once and the window keeps answering; the save is made after
// the read, for the card the library then holds, under that card's number.
TEST_F(ReaderThreadRun, SaveDuringASlowReadFilesTheHeldCardAndHoldsNoWindow)
{
    ASSERT_TRUE(MakeRecordFolder());
    ASSERT_TRUE(Start(CScenario().Card("A", kCardA).Card("B", CardB()).Poll("1:A 0 1:B@3000 0 repeat")));
    ASSERT_TRUE(WaitEntered(kReadCard, 3));
    ASSERT_EQ(Calls(kReadCard), 2u) << "the slow read ended before the click";

    const auto clicked = std::chrono::steady_clock::now();
    ASSERT_TRUE(Click(IDC_BTN_SAVE));
    const long long clickMs = MsSince(clicked);
    const long long longest = LongestAnswerMs(m_hwndMain, [&] { return Calls(kReadCard) >= 3; });
    std::cout << "[   INFO   ] the click held the window " << clickMs << " ms; longest answer during the read "
              << longest << " ms\n";
    EXPECT_LT(clickMs, kAnswerMs);
    EXPECT_GE(longest, 0) << "a sent message got no answer";
    EXPECT_LT(longest, kAnswerMs);

    ASSERT_NO_FATAL_FAILURE(ExpectSaveFiledUnderHeldCard({kIdA, kIdB}));
    EXPECT_FALSE(e2e::FileExists(RecordPath(kIdA))) << "card A's number on card B's record";
    EXPECT_TRUE(WaitLabel(IDC_MESSAGE, kSaveOk)) << Label(IDC_MESSAGE);
}

// A save clicked the moment the library reports a new card, before the
// window shows it: it is made for that card, under that card's number.
TEST_F(ReaderThreadRun, SaveRightAfterANewCardIsReadFilesTheNewCard)
{
    ASSERT_TRUE(MakeRecordFolder());
    ASSERT_TRUE(Start(CScenario().Card("A", kCardA).Card("B", CardB()).Poll("1:A 0 1:B 0 repeat")));
    ASSERT_TRUE(WaitUntil(
        [&] {
            const CallLog reads = CallsTo(Log(), kReadCard);
            return reads.size() >= 3 && reads[2].result == "1";
        },
        kWaitMs, 1));
    ASSERT_TRUE(Click(IDC_BTN_SAVE));
    ASSERT_NO_FATAL_FAILURE(ExpectSaveFiledUnderHeldCard({kIdA, kIdB}));
    EXPECT_TRUE(WaitLabel(IDC_MESSAGE, kSaveOk)) << Label(IDC_MESSAGE);
    EXPECT_TRUE(e2e::FileExists(RecordPath(kIdB)));
    EXPECT_FALSE(e2e::FileExists(RecordPath(kIdA)));
}

enum class Leave
{
    ExitButton,  // confirmed with OK
    Quit,        // WM_QUIT posted to the window's thread
};

struct LeaveCase
{
    const char* name;
    Leave how;
    const char* slowRead;  // the poll step in progress when the program is told to end
    size_t units;          // VXRC_Unit calls expected
};

void PrintTo(const LeaveCase& c, std::ostream* os)
{
    *os << c.name;
}

class LeaveRun : public KarovexRun, public ::testing::WithParamInterface<LeaveCase>
{
};

// Told to end while a read takes 3 s or never returns, the program ends with
// status 0 within the bounded wait (3 s, and some for Wine). The library is
// released only when the read ended in time, after it.
TEST_P(LeaveRun, EndsInBoundedTimeWithNoOverlappingCall)
{
    const LeaveCase& c = GetParam();
    ASSERT_TRUE(Start(CScenario().Card("A", kCardA).Poll(std::string("1:A ") + c.slowRead)));
    ASSERT_TRUE(WaitEntered(kReadCard, 2));
    ASSERT_EQ(Calls(kReadCard), 1u);

    std::chrono::steady_clock::time_point told;
    if (c.how == Leave::ExitButton)
    {
        ASSERT_TRUE(PostClick(Item(IDC_BTN_EXIT)));
        HWND hwndBox = FindMessageBox(m_process.Pid(), kWaitMs);
        ASSERT_NE(hwndBox, nullptr);
        told = std::chrono::steady_clock::now();
        ASSERT_TRUE(PressMessageBoxButton(hwndBox, IDOK));
    }
    else
    {
        told = std::chrono::steady_clock::now();
        ASSERT_TRUE(PostThreadMessageA(GetWindowThreadProcessId(m_hwndMain, nullptr), WM_QUIT, 0, 0));
    }
    EXPECT_EQ(WaitExitStatus(), 0u);
    const long long endedMs = MsSince(told);
    std::cout << "[   INFO   ] ended " << endedMs << " ms after it was told to\n";
    EXPECT_LT(endedMs, 3000 + 2000);

    const CallLog log = Log();
    EXPECT_EQ(CountCalls(log, kUnit), c.units);
    const auto overlap = sim::FindOverlap(log);
    EXPECT_FALSE(overlap) << overlap->Text();
}

const LeaveCase kLeaveCases[] = {
    {"ExitDuringASlowRead", Leave::ExitButton, "-2@3000 repeat", 1},
    {"ExitDuringAnEndlessRead", Leave::ExitButton, "-2@600000 repeat", 0},
    {"QuitDuringASlowRead", Leave::Quit, "-2@3000 repeat", 0},
    {"QuitDuringAnEndlessRead", Leave::Quit, "-2@600000 repeat", 0},
};

INSTANTIATE_TEST_SUITE_P(Leave, LeaveRun, ::testing::ValuesIn(kLeaveCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
