// The record-query button: it opens the records window beside the main
// window and touches nothing else: no label, no library call, nothing modal.
#include "karovex_run.h"

#include "res/resource.h"

using namespace uidrv;

namespace
{

const char kRecordsTitle[] = "记录查询";

std::vector<HWND> RecordsWindows(DWORD dwPid)
{
    std::vector<HWND> found;
    for (HWND hwnd : VisibleTopLevelWindows(dwPid))
        if (WindowText(hwnd) == kRecordsTitle)
            found.push_back(hwnd);
    return found;
}

}  // namespace

TEST_F(KarovexRun, QueryButtonOpensOneRecordsWindow)
{
    // One poll that writes both status labels, then quiet polls.
    ASSERT_TRUE(Start(CScenario().Poll("-2 0 repeat")));
    ASSERT_TRUE(WaitUntil([&] { return Label(IDC_MESSAGE) == "寻卡失败，请放卡..."; }, kWaitMs));
    EXPECT_EQ(Label(IDC_READER_STATE), "身份证阅读器已连接");
    const auto before = LabelTexts();

    ASSERT_TRUE(MouseClick(Item(IDC_BTN_QUERY)));
    const HWND hwndRecords = FindWindowByTitle(m_process.Pid(), kRecordsTitle, kWaitMs);
    ASSERT_NE(hwndRecords, nullptr);
    EXPECT_EQ(GetWindow(hwndRecords, GW_OWNER), m_hwndMain);
    EXPECT_EQ(GetAncestor(hwndRecords, GA_PARENT), GetDesktopWindow()) << "a top-level window";
    EXPECT_TRUE(GetWindowLongA(hwndRecords, GWL_STYLE) & WS_THICKFRAME) << "resizable";

    // The main window in front again; a sent click returns once the handler
    // has, so it opened nothing modal, and it brought the same window back.
    ASSERT_TRUE(BringToFront(m_hwndMain));
    ASSERT_TRUE(SendClick(Item(IDC_BTN_QUERY), kWaitMs));
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == hwndRecords; }, kWaitMs));
    EXPECT_EQ(RecordsWindows(m_process.Pid()), std::vector<HWND>{hwndRecords});

    // Two more polls: time for anything the clicks started to show.
    const size_t polls = Calls("VXRC_ReadCard");
    ASSERT_TRUE(WaitCalls("VXRC_ReadCard", polls + 2));
    EXPECT_EQ(FindMessageBox(m_process.Pid(), 0), nullptr);
    EXPECT_EQ(RecordsWindows(m_process.Pid()), std::vector<HWND>{hwndRecords});
    EXPECT_TRUE(m_process.IsRunning());
    EXPECT_EQ(LabelTexts(), before);
    for (const auto& call : CallNames(Log()))
        EXPECT_TRUE(call == "VXRC_Init" || call == "VXRC_ReadCard") << call;
}
