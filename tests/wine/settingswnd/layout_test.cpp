// The settings window's layout with the CJK font: every text fits its
// control, no two controls overlap, all lie inside the window. With
// KX_SHOT_DIR set (a Windows folder), screenshots are written there: with
// nothing locked, everything locked, and a few settings locked.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "core/texts.h"
#include "fake_bridge.h"
#include "framework/afxconv.h"
#include "settingswnd/SettingsDlg.h"
#include "test_windows.h"
#include "typing/type_template.h"
#include "uicapture.h"

namespace
{

RECT ChildRect(HWND hDlg, HWND hChild)
{
    RECT rc;
    ::GetWindowRect(hChild, &rc);
    ::MapWindowPoints(nullptr, hDlg, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

// The rectangle a text takes in a control's font, wrapped at the control's
// width when bWrap.
RECT TextRect(HWND hControl, const char* pszText, bool bWrap, int cxAvailable)
{
    CClientDC dc(hControl);
    CSelectGuard font(dc, reinterpret_cast<HGDIOBJ>(::SendMessageA(hControl, WM_GETFONT, 0, 0)));
    RECT rc{0, 0, cxAvailable, 0};
    ::DrawTextA(dc, pszText, -1, &rc, DT_CALCRECT | DT_NOPREFIX | (bWrap ? DT_WORDBREAK : DT_SINGLELINE));
    return rc;
}

class SettingsLayoutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_bridge.m_settings.bEnabled = true;
        m_bridge.m_settings.origins = {"https://desk.example.com", "http://192.168.1.20:8080",
                                       "https://registration.hospital-example.org"};
        m_bridge.m_settings.token = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";
        m_bridge.m_status = {true, false, "port 37216 is taken by other-desk-program.exe (pid 4242)", true};
        m_bridge.m_vecUnanswered = {"https://refused.example.net", "https://s1.stranger.example",
                                    "https://s2.stranger.example", "https://s3.stranger.example"};
        m_bridge.m_vecHandovers = {
            {"https://desk.example.com", "44030119900101002X", "2026-12-18T09:00:00", "2026-12-18T09:30:05", 12},
            {"token", "110101198001011234", "2026-12-18T08:00:00", "2026-12-18T08:10:00", 1}};
        m_host.Open();
        Open();
    }

    void Open()
    {
        m_pDlg = std::make_unique<CSettingsDlg>(&m_host, m_bridge, m_hotkeys);
        m_pDlg->Show();
        Pump(100, m_pDlg.get());
    }

    CFakeBridge m_bridge;
    CFakeHotkeys m_hotkeys;
    CHostDlg m_host;
    std::unique_ptr<CSettingsDlg> m_pDlg;
};

TEST_F(SettingsLayoutTest, EveryTextFitsItsControl)
{
    const HWND hDlg = m_pDlg->m_hWnd;
    const int cxCheck = ::GetSystemMetrics(SM_CXMENUCHECK) + 4;
    const int cxDropDown = ::GetSystemMetrics(SM_CXVSCROLL) + 6;
    const CString strTemplates[] = {AfxUtf8ToAnsi(kTypeTemplates[0]), AfxUtf8ToAnsi(kTypeTemplates[1]),
                                    AfxUtf8ToAnsi(kTypeTemplates[2])};
    // Single lines: what is left of the control's width once its frame or
    // box is taken.
    const struct
    {
        int nID;
        const char* pszText;
        int cxTaken;
    } lines[] = {{IDC_BRG_ENABLE, kTxtSetEnable, cxCheck},
                 {IDC_BRG_PORT_LABEL, kTxtSetPort, 0},
                 {IDC_BRG_ORIGINS_GROUP, kTxtSetOrigins, 16},
                 {IDC_BRG_ORIGINS_GROUP, kTxtSetOriginsLocked, 16},
                 {IDC_BRG_ASKED_LABEL, kTxtSetAsked, 0},
                 {IDC_BRG_ASKED_ALLOW, kTxtSetAllowAsked, 8},
                 {IDC_BRG_ENABLE_LOCK, kTxtSetLocked, 0},
                 {IDC_BRG_PORT_LOCK, kTxtSetLocked, 0},
                 {IDC_KEY_HOTKEY_LOCK, kTxtSetLocked, 0},
                 {IDC_KEY_TEMPLATE_LOCK, kTxtSetLocked, 0},
                 {IDC_KEY_AUTOSAVE_LOCK, kTxtSetLocked, 0},
                 {IDC_BRG_TOKEN_GROUP, kTxtSetToken, 16},
                 {IDC_KEY_GROUP, kTxtSetKeys, 16},
                 {IDC_BRG_HANDOVERS_GROUP, kTxtSetHandovers, 16},
                 {IDC_KEY_HOTKEY_LABEL, kTxtSetHotkey, 0},
                 {IDC_KEY_TEMPLATE_LABEL, kTxtSetTemplate, 0},
                 {IDC_KEY_AUTOSAVE, kTxtSetAutoSave, cxCheck},
                 {IDC_KEY_HOTKEY, "Control + Shift + Alt + F12", 4},  // Wine names Ctrl so
                 {IDC_KEY_TEMPLATE, strTemplates[0], cxDropDown},
                 {IDC_KEY_TEMPLATE, strTemplates[1], cxDropDown},
                 {IDC_KEY_TEMPLATE, strTemplates[2], cxDropDown},
                 {IDC_BRG_ORIGIN_ADD, kTxtSetAdd, 8},
                 {IDC_BRG_ORIGIN_REMOVE, kTxtSetRemove, 8},
                 {IDC_BRG_TOKEN_COPY, kTxtSetCopy, 8},
                 {IDC_BRG_TOKEN_NEW, kTxtSetNewToken, 8},
                 {IDOK, kTxtSetOk, 8},
                 {IDCANCEL, kTxtSetCancel, 8},
                 {IDC_BRG_PORT, "65535", 6}};
    for (const auto& l : lines)
    {
        SCOPED_TRACE(l.nID);
        const HWND hControl = ::GetDlgItem(hDlg, l.nID);
        RECT rcClient;
        ::GetClientRect(hControl, &rcClient);
        const RECT rcText = TextRect(hControl, l.pszText, false, 0);
        EXPECT_LE(rcText.right, rcClient.right - l.cxTaken);
        EXPECT_LE(rcText.bottom, rcClient.bottom);
    }
    // The lines that say what happened: each text they may show, wrapped.
    char szServing[128];
    std::snprintf(szServing, sizeof szServing, kTxtSetServing, 65535);
    // One line each, with the longest label a hotkey has.
    char szHotkeyOn[128], szHotkeyTaken[128];
    std::snprintf(szHotkeyOn, sizeof szHotkeyOn, kTxtSetHotkeyOn, "Ctrl+Alt+Shift+F12");
    std::snprintf(szHotkeyTaken, sizeof szHotkeyTaken, kTxtSetHotkeyTaken, "Ctrl+Alt+Shift+F12");
    const struct
    {
        int nID;
        const char* pszText;
    } notes[] = {{IDC_BRG_STATUS, kTxtSetPortRange},
                 {IDC_BRG_STATUS, szServing},
                 {IDC_BRG_STATUS, m_bridge.m_status.problem.c_str()},
                 {IDC_BRG_ORIGIN_NOTE, kTxtSetOriginEmpty},
                 {IDC_BRG_ORIGIN_NOTE, kTxtSetOriginBad},
                 {IDC_BRG_ORIGIN_NOTE, kTxtSetOriginKnown},
                 {IDC_BRG_TOKEN_NOTE, kTxtSetTokenCopied},
                 {IDC_BRG_TOKEN_NOTE, kTxtSetTokenCopyFailed},
                 {IDC_BRG_TOKEN_NOTE, kTxtSetTokenPending},
                 {IDC_KEY_NOTE, szHotkeyOn},
                 {IDC_KEY_NOTE, szHotkeyTaken},
                 {IDC_KEY_NOTE, kTxtSetHotkeyNone},
                 {IDC_KEY_NOTE, kTxtSetHotkeyBad},
                 {IDC_KEY_NOTE, kTxtSetTemplateBad},
                 {IDC_BRG_SAVE_NOTE, kTxtSetCannotSave}};
    for (const auto& n : notes)
    {
        SCOPED_TRACE(n.pszText);
        const HWND hControl = ::GetDlgItem(hDlg, n.nID);
        RECT rcClient;
        ::GetClientRect(hControl, &rcClient);
        const RECT rcText = TextRect(hControl, n.pszText, true, rcClient.right);
        EXPECT_LE(rcText.right, rcClient.right);
        EXPECT_LE(rcText.bottom, rcClient.bottom);
    }
    // The hand-overs' cells, and the list's headers.
    const HWND hList = ::GetDlgItem(hDlg, IDC_BRG_HANDOVERS);
    for (int nItem = 0; nItem < 2; ++nItem)
        for (int nSubItem = 0; nSubItem < 4; ++nSubItem)
        {
            char sz[256] = {};
            LVITEMA item{};
            item.iSubItem = nSubItem;
            item.pszText = sz;
            item.cchTextMax = sizeof sz;
            ::SendMessageA(hList, LVM_GETITEMTEXTA, nItem, reinterpret_cast<LPARAM>(&item));
            SCOPED_TRACE(sz);
            ASSERT_NE(sz[0], '\0');
            const LRESULT cxText = ::SendMessageA(hList, LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>(sz));
            EXPECT_LE(cxText + 12, ::SendMessageA(hList, LVM_GETCOLUMNWIDTH, nSubItem, 0));
        }
    const HWND hHeader = reinterpret_cast<HWND>(::SendDlgItemMessageA(hDlg, IDC_BRG_HANDOVERS, LVM_GETHEADER, 0, 0));
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(kTxtSetColumns[i]);
        RECT rcItem{};
        ::SendMessageA(hHeader, HDM_GETITEMRECT, i, reinterpret_cast<LPARAM>(&rcItem));
        EXPECT_LE(TextRect(hHeader, kTxtSetColumns[i], false, 0).right, rcItem.right - rcItem.left - 12);
    }
}

TEST_F(SettingsLayoutTest, ControlsLieInsideTheWindowAndApart)
{
    const HWND hDlg = m_pDlg->m_hWnd;
    RECT rcClient;
    ::GetClientRect(hDlg, &rcClient);
    std::vector<std::pair<int, RECT>> placed;
    for (HWND hChild = ::GetWindow(hDlg, GW_CHILD); hChild; hChild = ::GetWindow(hChild, GW_HWNDNEXT))
    {
        const RECT rc = ChildRect(hDlg, hChild);
        const int nID = ::GetDlgCtrlID(hChild);
        EXPECT_TRUE(rc.left >= 0 && rc.top >= 0 && rc.right <= rcClient.right && rc.bottom <= rcClient.bottom)
            << "control " << nID;
        const bool bGroup = (::GetWindowLongPtrA(hChild, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX &&
                            ((nID >= IDC_BRG_ORIGINS_GROUP && nID <= IDC_BRG_HANDOVERS_GROUP) || nID == IDC_KEY_GROUP);
        if (!bGroup)
            placed.emplace_back(nID, rc);
    }
    for (size_t i = 0; i < placed.size(); ++i)
        for (size_t j = i + 1; j < placed.size(); ++j)
        {
            RECT rcBoth;
            EXPECT_FALSE(::IntersectRect(&rcBoth, &placed[i].second, &placed[j].second))
                << "controls " << placed[i].first << " and " << placed[j].first;
        }
}

// For looking at by eye: the window as an operator sees it, with notes
// showing, the origins not allowed listed, and the line that says changes
// cannot be saved.
TEST_F(SettingsLayoutTest, Screenshots)
{
    const char* pszDir = std::getenv("KX_SHOT_DIR");
    if (!pszDir || !*pszDir)
        GTEST_SKIP() << "KX_SHOT_DIR not set";
    KxSettingsLocks all;
    all.bEnabled = all.bPort = all.bOrigins = all.bLifetime = all.bHotkey = all.bTemplate = all.bAutoSave = true;
    KxSettingsLocks some;
    some.bEnabled = some.bOrigins = some.bHotkey = true;
    const struct
    {
        const char* pszName;
        KxSettingsLocks locks;
    } shots[] = {{"settings", {}}, {"settings-locked-all", all}, {"settings-locked-some", some}};
    for (const auto& shot : shots)
    {
        SCOPED_TRACE(shot.pszName);
        m_bridge.m_locks = shot.locks;
        m_pDlg.reset();
        Open();
        const HWND hDlg = m_pDlg->m_hWnd;
        ::SetDlgItemTextA(hDlg, IDC_BRG_TOKEN_NOTE, kTxtSetTokenPending);
        if (!shot.locks.bOrigins)
            ::SetDlgItemTextA(hDlg, IDC_BRG_ORIGIN_NOTE, kTxtSetOriginBad);
        ::SendDlgItemMessageA(hDlg, IDC_BRG_ASKED, LB_SETCURSEL, 1, 0);
        ::SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDC_BRG_ASKED, LBN_SELCHANGE), 0);
        ::RedrawWindow(hDlg, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        Pump(300, m_pDlg.get());
        uidrv::CScreenImage image;
        ASSERT_TRUE(uidrv::CaptureWindow(hDlg, &image));
        EXPECT_TRUE(image.SavePng(std::string(pszDir) + "\\" + shot.pszName + ".png"));
    }
}

}  // namespace
