// The modal run: our own loop, so that PreTranslateMessage sees what the
// user does, and the dialog manager's keys still work.
#include <gtest/gtest.h>

#include "test_dialog.h"

namespace
{

TEST(Dialog, EndDialogResultIsTheModalResult)
{
    CTestDlg dlg([](CTestDlg& d) {
        d.m_bKeepOpen = true;
        d.EndDialog(42);
    });
    EXPECT_EQ(dlg.Run(), 42);
    EXPECT_EQ(dlg.m_hWnd, nullptr);  // the window is destroyed with the run
}

TEST(Dialog, KeysAndMouseMovesPassThroughPreTranslateMessage)
{
    CTestDlg dlg([](CTestDlg& d) {
        d.m_bKeepOpen = true;
        // Posted, as the mouse and keyboard would post them to a control.
        HWND hButton = d.GetDlgItem(IDC_T_BUTTON);
        ::PostMessageA(hButton, WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
        ::PostMessageA(hButton, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    });
    EXPECT_EQ(dlg.Run(), IDCANCEL);  // Escape went through the dialog manager
    EXPECT_EQ(dlg.m_nPreTranslated, 1);
}

TEST(Dialog, DefaultAnswersWithTheWindowDefault)
{
    CTestDlg dlg([](CTestDlg& d) {
        RECT rc;
        d.GetWindowRect(&rc);
        // Not in the test dialog's map: the dialog manager's default.
        EXPECT_EQ(d.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(rc.left + 5, rc.top + 5)), HTCLIENT);
    });
    dlg.Run();
}

}  // namespace
