// The record-query button: it has its images and tip, and a click does
// nothing at all.
#include "karovex_run.h"

#include "res/resource.h"

using namespace uidrv;

TEST_F(KarovexRun, QueryButtonChangesNothing)
{
    // One poll that writes both status labels, then quiet polls.
    ASSERT_TRUE(Start(CScenario().Poll("-2 0 repeat")));
    ASSERT_TRUE(WaitUntil([&] { return Label(IDC_MESSAGE) == "寻卡失败，请放卡..."; }, kWaitMs));
    EXPECT_EQ(Label(IDC_READER_STATE), "身份证阅读器已连接");
    const auto before = LabelTexts();

    ASSERT_TRUE(MouseClick(Item(IDC_BTN_QUERY)));
    // A sent click returns once the handler has: it opened nothing modal.
    ASSERT_TRUE(SendClick(Item(IDC_BTN_QUERY), kWaitMs));
    // Two more polls: time for anything the clicks started to show.
    const size_t polls = Calls("VXRC_ReadCard");
    ASSERT_TRUE(WaitCalls("VXRC_ReadCard", polls + 2));

    EXPECT_EQ(FindMessageBox(m_process.Pid(), 0), nullptr);
    EXPECT_TRUE(m_process.IsRunning());
    EXPECT_EQ(LabelTexts(), before);
    for (const auto& call : CallNames(Log()))
        EXPECT_TRUE(call == "VXRC_Init" || call == "VXRC_ReadCard") << call;
}
