// The ways out of Karovex.exe: the exit button with its confirmation, and
// Escape.
#include "karovex_run.h"

#include "res/resource.h"

using namespace uidrv;

namespace
{

const char kReadCard[] = "VXRC_ReadCard";
const char kUnit[] = "VXRC_Unit";

// Index of the first leave line of `call`, or the log's size.
size_t FirstCall(const CallLog& log, const std::string& call)
{
    size_t i = 0;
    while (i < log.size() && (log[i].call != call || log[i].enter))
        ++i;
    return i;
}

}  // namespace

TEST_F(KarovexRun, ExitAsksAndCancelLeavesItPolling)
{
    ASSERT_TRUE(Start(CScenario().Poll("-2 repeat")));
    ASSERT_TRUE(MouseClick(Item(IDC_BTN_EXIT)));
    HWND hwndBox = FindMessageBox(m_process.Pid(), kWaitMs);
    ASSERT_NE(hwndBox, nullptr);
    auto box = ReadMessageBox(hwndBox);
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->text, "是否退出程序？");
    EXPECT_EQ(box->caption, "提示");
    EXPECT_EQ(box->owner, m_hwndMain);
    EXPECT_EQ(box->buttons, (std::vector<int>{IDOK, IDCANCEL}));
    EXPECT_EQ(box->icon, 32514 /* IDI_QUESTION */);

    ASSERT_TRUE(PressMessageBoxButton(hwndBox, IDCANCEL));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(hwndBox); }, kWaitMs));
    const size_t polls = Calls(kReadCard);
    EXPECT_TRUE(WaitCalls(kReadCard, polls + 2)) << "polling stopped after Cancel";
    EXPECT_TRUE(m_process.IsRunning());
    EXPECT_EQ(Calls(kUnit), 0u);
}

// OK stops the worker, then releases the library once, then ends the
// process with status 0.
TEST_F(KarovexRun, ExitConfirmedReleasesTheLibraryOnceAndEnds)
{
    ASSERT_TRUE(Start(CScenario().Poll("-2 repeat")));
    ASSERT_TRUE(WaitCalls(kReadCard, 1));
    ASSERT_TRUE(PostClick(Item(IDC_BTN_EXIT)));
    HWND hwndBox = FindMessageBox(m_process.Pid(), kWaitMs);
    ASSERT_NE(hwndBox, nullptr);
    ASSERT_TRUE(PressMessageBoxButton(hwndBox, IDOK));
    EXPECT_EQ(WaitExitStatus(), 0u);

    const CallLog log = Log();
    EXPECT_EQ(CountCalls(log, kUnit), 1u);
    const size_t unit = FirstCall(log, kUnit);
    for (size_t i = unit; i < log.size(); ++i)
        EXPECT_NE(log[i].call, kReadCard) << "a poll after VXRC_Unit, line " << i;
}

// Escape closes the dialog at once: no question, and the library is not
// released on this path.
TEST_F(KarovexRun, EscapeClosesWithoutAsking)
{
    ASSERT_TRUE(Start(CScenario().Poll("-2 repeat")));
    ASSERT_TRUE(WaitCalls(kReadCard, 1));
    ASSERT_TRUE(PressKey(m_hwndMain, VK_ESCAPE));
    bool asked = false;
    EXPECT_TRUE(WaitUntil(
        [&] {
            asked = asked || FindMessageBox(m_process.Pid(), 0) != nullptr;
            return !m_process.IsRunning();
        },
        kWaitMs));
    EXPECT_FALSE(asked);
    EXPECT_EQ(WaitExitStatus(), 0u);
    EXPECT_EQ(Calls(kUnit), 0u);
}
