// Attaching objects to template controls, message maps and reflection.
#include <gtest/gtest.h>

#include <string>

#include "test_dialog.h"

namespace
{

std::string TextOf(HWND hWnd)
{
    char text[64] = {};
    ::GetWindowTextA(hWnd, text, sizeof text);
    return text;
}

// A label that colours itself through the parent's reflected request.
class CColourLabel : public CStatic
{
public:
    HBRUSH m_hbr = nullptr;  // null: leave the request to the parent
    int m_nSetText = 0;
    LRESULT m_lastSetTextResult = 0;

protected:
    HBRUSH CtlColor(CDC*, UINT) { return m_hbr; }
    LRESULT OnSetText(WPARAM, LPARAM)
    {
        ++m_nSetText;
        m_lastSetTextResult = Default();  // the static stores the text
        return m_lastSetTextResult;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CColourLabel, CStatic)
    ON_MESSAGE(WM_SETTEXT, &CColourLabel::OnSetText)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

class CDrawButton : public CButton
{
public:
    int m_nDrawn = 0;
    void DrawItem(LPDRAWITEMSTRUCT) override { ++m_nDrawn; }
};

TEST(Subclass, AttachesTheObjectAndRoutesMessagesThroughItsMap)
{
    CColourLabel label;
    CTestDlg dlg([&](CTestDlg& d) {
        ASSERT_TRUE(label.SubclassDlgItem(IDC_T_LABEL, &d));
        EXPECT_EQ(label.m_hWnd, d.GetDlgItem(IDC_T_LABEL));

        ::SetWindowTextA(label.m_hWnd, "abc");
        EXPECT_EQ(label.m_nSetText, 1);
        EXPECT_TRUE(label.m_lastSetTextResult);
        EXPECT_EQ(TextOf(label), "abc");  // Default() reached the static
    });
    EXPECT_EQ(dlg.Run(), IDOK);
    // The window went with the dialog; the object let go of it.
    EXPECT_EQ(label.m_hWnd, nullptr);
}

TEST(Subclass, ObjectDestroyedBeforeItsWindowLeavesAWorkingWindow)
{
    CTestDlg dlg([](CTestDlg& d) {
        HWND hLabel = d.GetDlgItem(IDC_T_LABEL);
        {
            CColourLabel label;
            ASSERT_TRUE(label.SubclassDlgItem(IDC_T_LABEL, &d));
        }
        EXPECT_TRUE(::SetWindowTextA(hLabel, "still here"));
        EXPECT_EQ(TextOf(hLabel), "still here");
        // The dialog no longer asks the object for the label's colour.
        HDC hdc = ::GetDC(d.m_hWnd);
        EXPECT_NE(d.SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(hdc), reinterpret_cast<LPARAM>(hLabel)), 0);
        ::ReleaseDC(d.m_hWnd, hdc);
    });
    dlg.Run();
}

TEST(Reflection, ColourRequestAsksTheChildFirstAndNullMeansParentDefault)
{
    CColourLabel mine, other;
    CTestDlg dlg([&](CTestDlg& d) {
        mine.SubclassDlgItem(IDC_T_LABEL, &d);
        other.SubclassDlgItem(IDC_T_LABEL2, &d);
        mine.m_hbr = static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
        HDC hdc = ::GetDC(d.m_hWnd);
        const auto ask = [&](HWND hCtl) {
            return reinterpret_cast<HBRUSH>(d.SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(hdc),
                                                          reinterpret_cast<LPARAM>(hCtl)));
        };
        // The dialog's own handler sees the child's answer as the base result.
        EXPECT_EQ(ask(mine.m_hWnd), mine.m_hbr);
        EXPECT_EQ(d.m_hbrLastBase, mine.m_hbr);
        // A child that answers null leaves the request to the window default.
        HBRUSH hbrDefault = ask(other.m_hWnd);
        EXPECT_NE(hbrDefault, nullptr);
        EXPECT_NE(hbrDefault, mine.m_hbr);
        ::ReleaseDC(d.m_hWnd, hdc);
    });
    dlg.Run();
}

TEST(Reflection, OwnerDrawRequestReachesTheButton)
{
    CDrawButton button;
    CTestDlg dlg([&](CTestDlg& d) {
        button.SubclassDlgItem(IDC_T_BUTTON, &d);
        button.m_nDrawn = 0;
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_BUTTON;
        dis.CtlID = IDC_T_BUTTON;
        dis.hwndItem = button.m_hWnd;
        dis.hDC = ::GetDC(button.m_hWnd);
        EXPECT_TRUE(d.SendMessage(WM_DRAWITEM, IDC_T_BUTTON, reinterpret_cast<LPARAM>(&dis)));
        EXPECT_EQ(button.m_nDrawn, 1);
        // A control without an object is not drawn by anyone of ours.
        dis.hwndItem = d.GetDlgItem(IDC_T_BUTTON2);
        EXPECT_FALSE(d.SendMessage(WM_DRAWITEM, IDC_T_BUTTON2, reinterpret_cast<LPARAM>(&dis)));
        ::ReleaseDC(button.m_hWnd, dis.hDC);
        // And the platform's own painting of the button goes the same way.
        ::RedrawWindow(button.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        EXPECT_EQ(button.m_nDrawn, 2);
    });
    dlg.Run();
}

// Owned by the dialog, the tooltip goes with it: its object must not keep
// the handle, which the system may give to another window.
TEST(ToolTip, LetsGoOfItsWindowWhenItsOwnerTakesItAlong)
{
    CToolTipCtrl tip;
    HWND hTip = nullptr;
    CTestDlg dlg([&](CTestDlg& d) {
        ASSERT_TRUE(tip.Create(&d));
        hTip = tip.m_hWnd;
        EXPECT_TRUE(tip.AddTool(d.GetDlgItem(IDC_T_BUTTON), "tip"));
        EXPECT_EQ(tip.SendMessage(TTM_GETTOOLCOUNT), 1);
    });
    dlg.Run();
    EXPECT_FALSE(::IsWindow(hTip));
    EXPECT_EQ(tip.m_hWnd, nullptr);
}

}  // namespace
