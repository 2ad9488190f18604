// Karovex started again in the same session, as an operator does who has
// lost its window behind others or minimised it: the running one comes to
// the front, restored, and goes on reading; the second start ends having
// shown nothing and touched neither the reader's library nor the records.
#include "karovex_run.h"
#include "typing_run.h"

#include "res/resource.h"

using namespace uidrv;

class OneInstanceRun : public KarovexRun
{
protected:
    CDeskForm m_form;  // another program's window, in front of Karovex
};

TEST_F(OneInstanceRun, ASecondStartBringsTheFirstForwardAndEnds)
{
    ASSERT_TRUE(MakeRecordFolder());
    ASSERT_TRUE(Start(CScenario().Card("A", kCardA).Poll("1:A -2 repeat")));
    ASSERT_TRUE(WaitLabel(IDC_ID_NUMBER, kCardALabels[7]));
    ShowWindowAsync(m_hwndMain, SW_MINIMIZE);
    ASSERT_TRUE(m_form.PumpUntil([&] { return IsIconic(m_hwndMain) != FALSE; }, kWaitMs));
    ASSERT_TRUE(m_form.Focus());
    ASSERT_NE(GetForegroundWindow(), m_hwndMain);

    // The same program again, with a call log of its own: any call it made
    // to the library would be written there.
    CUiProcess second;
    LaunchSpec spec;
    spec.exe = AppDir() + "Karovex.exe";
    spec.workDir = m_folder.Path();
    spec.env = {{"VXSIM_SCENARIO", m_folder.File("scenario.txt")}, {"VXSIM_LOG", m_folder.File("second.log")}};
    const size_t nReadsBefore = Calls("VXRC_ReadCard");
    ASSERT_TRUE(second.Launch(spec));
    EXPECT_FALSE(WatchForVisibleWindow(second, kStartMs)) << "the second start showed a window of its own";
    DWORD dwStatus = kNoExitCode;
    EXPECT_TRUE(second.WaitExit(kWaitMs, &dwStatus));
    EXPECT_EQ(dwStatus, 0u);
    EXPECT_FALSE(e2e::FileExists(m_folder.File("second.log")));

    EXPECT_TRUE(m_form.PumpUntil([&] { return GetForegroundWindow() == m_hwndMain; }, kWaitMs))
        << "in front: " << GetForegroundWindow() << ", Karovex: " << m_hwndMain;
    EXPECT_FALSE(IsIconic(m_hwndMain));
    EXPECT_TRUE(m_form.PumpUntil([&] { return Calls("VXRC_ReadCard") >= nReadsBefore + 2; }, kWaitMs))
        << "the first stopped reading";
    EXPECT_EQ(Label(IDC_ID_NUMBER), kCardALabels[7]);
    EXPECT_EQ(Calls("VXRC_Init"), 1u);
}
