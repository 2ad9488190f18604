// A reader library that misbehaves: values that are all null, a save it
// reports without making, reads that take seconds. The program stays
// sound: it shows what it was told, refuses what it cannot file, and its
// window answers throughout.
#include "karovex_run.h"

#include <chrono>
#include <iostream>

#include "res/resource.h"

using namespace uidrv;

namespace
{

const char kReadOk[] = "读卡成功，请重新放卡...";
const char kSaveOk[] = "保存成功，请重新刷卡...";
const char kSaveFailed[] = "保存失败，请重新刷卡...";
const char kSaveCall[] = "VXRC_SaveIDCard";
const char kReadCall[] = "VXRC_ReadCard";

// The longest a WM_NULL waited for the window, over `ms` of probing; -1
// when one got no answer.
long long LongestAnswerMs(HWND hwnd, int ms)
{
    using Clock = std::chrono::steady_clock;
    const auto since = [](Clock::time_point t) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
    };
    long long longest = 0;
    for (const auto start = Clock::now(); since(start) < ms; Sleep(10))
    {
        const auto sent = Clock::now();
        DWORD_PTR result = 0;
        if (!SendMessageTimeoutA(hwnd, WM_NULL, 0, 0, SMTO_NORMAL, kWaitMs, &result))
            return -1;
        longest = std::max(longest, since(sent));
    }
    return longest;
}

// Null for every key: every holder label empty, the period "..-..", and a
// save refused without a call, since the number is empty.
TEST_F(KarovexRun, EveryValueNullShowsAnEmptyRecordAndRefusesTheSave)
{
    CardProps nulls;
    for (const char* key :
         {"Name", "Sex", "Nation", "BirthDay", "Address", "IdNum", "Issuer", "UseLifeStart", "UseLifeEnd"})
        nulls.push_back({key, std::nullopt});
    ASSERT_TRUE(MakeRecordFolder());
    ASSERT_TRUE(Start(CScenario().Card("A", kCardA).Card("N", nulls).Poll("1:A 1:N -2 repeat")));
    ASSERT_TRUE(WaitPollsDone(2));
    const std::vector<std::string> empty = {"", "", "", "", "", "", "", "", "", "..-.."};
    EXPECT_TRUE(WaitUntil([&] { return HolderLabels() == empty; }, kWaitMs))
        << ::testing::PrintToString(HolderLabels());
    EXPECT_EQ(Label(IDC_MESSAGE), kReadOk);

    ASSERT_TRUE(Click(IDC_BTN_SAVE));
    EXPECT_TRUE(WaitLabel(IDC_MESSAGE, kSaveFailed)) << Label(IDC_MESSAGE);
    EXPECT_EQ(Calls(kSaveCall), 0u);
    EXPECT_TRUE(WaitPollsDone(Calls(kReadCall) + 1));
}

// The library answers 1 and writes nothing: the program trusts it and says
// saved; print then hands the shell a file that is not there, and the
// program reports nothing of it and runs on.
TEST_F(KarovexRun, SaveTheLibraryOnlyClaimsIsReportedAndPrintStaysSound)
{
    ASSERT_TRUE(MakeRecordFolder());
    ASSERT_TRUE(Start(CScenario().Raw("save 1 nofile").Card("A", kCardA).Poll("1:A -2 repeat")));
    ASSERT_TRUE(WaitPollsDone(1));
    ASSERT_TRUE(Click(IDC_BTN_SAVE));
    EXPECT_TRUE(WaitLabel(IDC_MESSAGE, kSaveOk)) << Label(IDC_MESSAGE);
    const std::string path = RecordPath("110105198806150315");
    EXPECT_EQ(CallsTo(Log(), kSaveCall).at(0).result, "1");
    EXPECT_FALSE(e2e::FileExists(path));

    ASSERT_TRUE(Click(IDC_BTN_PRINT));
    EXPECT_TRUE(WaitPollsDone(Calls(kReadCall) + 2)) << "the polling stopped";
    EXPECT_EQ(Label(IDC_MESSAGE), kSaveOk);
    EXPECT_TRUE(m_process.IsRunning());
    DWORD_PTR result = 0;
    EXPECT_TRUE(SendMessageTimeoutA(m_hwndMain, WM_NULL, 0, 0, SMTO_NORMAL, kWaitMs, &result));
}

// While a read takes 3 s the window repaints, follows a drag by its
// band and asks its exit question; cancelled, the polls go on.
TEST_F(KarovexRun, DuringASlowReadTheWindowPaintsDragsAndAsksToExit)
{
    ASSERT_TRUE(Start(CScenario().Card("A", kCardA).Poll("1:A -2@3000 repeat")));
    ASSERT_TRUE(WaitEntered(kReadCall, 2));
    ASSERT_EQ(Calls(kReadCall), 1u);

    RedrawWindow(m_hwndMain, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
    const long long longest = LongestAnswerMs(m_hwndMain, 300);
    std::cout << "[   INFO   ] longest answer while painting during the read: " << longest << " ms\n";
    EXPECT_GE(longest, 0) << "a sent message got no answer";
    EXPECT_FALSE(GetUpdateRect(m_hwndMain, nullptr, FALSE)) << "the paint is still pending";

    RECT rcBefore;
    GetWindowRect(m_hwndMain, &rcBefore);
    const POINT from{rcBefore.left + 300, rcBefore.top + 5};
    DWORD_PTR hit = 0;
    SendMessageTimeoutA(m_hwndMain, WM_NCHITTEST, 0, MAKELPARAM(from.x, from.y), SMTO_NORMAL, kMessageTimeoutMs, &hit);
    ASSERT_EQ(static_cast<LRESULT>(hit), HTCAPTION);
    ASSERT_TRUE(MouseDrag(from, POINT{from.x + 40, from.y + 30}));
    RECT rcAfter{};
    EXPECT_TRUE(WaitUntil(
        [&] {
            GetWindowRect(m_hwndMain, &rcAfter);
            return rcAfter.left == rcBefore.left + 40 && rcAfter.top == rcBefore.top + 30;
        },
        1000))
        << "window at " << rcAfter.left << "," << rcAfter.top;

    ASSERT_TRUE(PostClick(Item(IDC_BTN_EXIT)));
    HWND hwndBox = FindMessageBox(m_process.Pid(), 1000);
    ASSERT_NE(hwndBox, nullptr) << "no exit question while the library reads";
    EXPECT_EQ(Calls(kReadCall), 1u) << "the slow read ended before the checks";
    ASSERT_TRUE(PressMessageBoxButton(hwndBox, IDCANCEL));
    EXPECT_TRUE(WaitPollsDone(3)) << "the polling stopped";
    EXPECT_TRUE(m_process.IsRunning());
}

}  // namespace
