// The settings window against a fake bridge: what it shows, what 确定
// applies and 取消 does not, what it refuses, and how it follows the bridge.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "core/texts.h"
#include "fake_bridge.h"
#include "framework/afxconv.h"
#include "res/bridge_messages.h"
#include "settingswnd/SettingsDlg.h"
#include "test_windows.h"
#include "typing/type_template.h"
#include "uiinput.h"

namespace
{

const char kDesk[] = "https://desk.example.com";
const char kLan[] = "http://192.168.1.20:8080";
const char kToken[] = "0123456789abcdef0123456789abcdef";

std::vector<std::string> ListBoxItems(HWND hDlg, int nID = IDC_BRG_ORIGINS)
{
    std::vector<std::string> items;
    const HWND hList = ::GetDlgItem(hDlg, nID);
    const int n = static_cast<int>(::SendMessageA(hList, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i)
    {
        char sz[512] = {};
        ::SendMessageA(hList, LB_GETTEXT, i, reinterpret_cast<LPARAM>(sz));
        items.push_back(sz);
    }
    return items;
}

std::string CellText(HWND hDlg, int nItem, int nSubItem)
{
    char sz[256] = {};
    LVITEMA item{};
    item.iSubItem = nSubItem;
    item.pszText = sz;
    item.cchTextMax = sizeof sz;
    ::SendDlgItemMessageA(hDlg, IDC_BRG_HANDOVERS, LVM_GETITEMTEXTA, nItem, reinterpret_cast<LPARAM>(&item));
    return sz;
}

// The hotkey control's value as a keystroke leaves it: the key in the low
// byte, HOTKEYF_* in the high one.
WPARAM HotkeyField(unsigned nFlags, unsigned nKey)
{
    return MAKEWORD(nKey, nFlags);
}

std::string WithLabel(const char* pszFormat, const char* pszLabel)
{
    char sz[256];
    std::snprintf(sz, sizeof sz, pszFormat, pszLabel);
    return sz;
}

std::string Ansi(const char* pszUtf8)
{
    return AfxUtf8ToAnsi(pszUtf8).Str();
}

std::vector<std::string> ComboItems(HWND hDlg)
{
    std::vector<std::string> items;
    const HWND hCombo = ::GetDlgItem(hDlg, IDC_KEY_TEMPLATE);
    const int n = static_cast<int>(::SendMessageA(hCombo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i)
    {
        char sz[1024] = {};
        ::SendMessageA(hCombo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(sz));
        items.push_back(sz);
    }
    return items;
}

void ExpectSettings(const KxBridgeSettings& actual, const KxBridgeSettings& expected)
{
    EXPECT_EQ(actual.bEnabled, expected.bEnabled);
    EXPECT_EQ(actual.nPort, expected.nPort);
    EXPECT_EQ(actual.origins, expected.origins);
    EXPECT_EQ(actual.token, expected.token);
    EXPECT_EQ(actual.nCardLifetimeSec, expected.nCardLifetimeSec);
}

class SettingsDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_bridge.m_settings.bEnabled = false;
        m_bridge.m_settings.nPort = 40000;
        m_bridge.m_settings.origins = {kDesk, kLan};
        m_bridge.m_settings.token = kToken;
        m_bridge.m_settings.nCardLifetimeSec = 300;
        m_host.Open();
    }

    HWND Open()
    {
        m_pDlg = std::make_unique<CSettingsDlg>(&m_host, m_bridge, m_hotkeys);
        m_pDlg->Show();
        Pump(50, m_pDlg.get());
        return m_pDlg->m_hWnd;
    }

    void Type(int nID, const char* pszText)
    {
        ::SetDlgItemTextA(m_pDlg->m_hWnd, nID, pszText);
        Pump(10, m_pDlg.get());
    }

    void SetHotkeyField(WPARAM wValue)
    {
        ::SendDlgItemMessageA(m_pDlg->m_hWnd, IDC_KEY_HOTKEY, HKM_SETHOTKEY, wValue, 0);
        Pump(10, m_pDlg.get());
    }

    WPARAM HotkeyFieldValue() const
    {
        return static_cast<WPARAM>(::SendDlgItemMessageA(m_pDlg->m_hWnd, IDC_KEY_HOTKEY, HKM_GETHOTKEY, 0, 0));
    }

    // Where a refusal leaves the focus: the control, or the edit of a combo box.
    bool HasFocus(int nID) const
    {
        const HWND hControl = ::GetDlgItem(m_pDlg->m_hWnd, nID);
        const HWND hFocus = ::GetFocus();
        return hFocus == hControl || ::IsChild(hControl, hFocus);
    }

    CFakeBridge m_bridge;
    CFakeHotkeys m_hotkeys;
    CHostDlg m_host;
    std::unique_ptr<CSettingsDlg> m_pDlg;  // last: goes before the host that owns it
};

TEST_F(SettingsDlgTest, ShowsTheBridgeSettings)
{
    m_bridge.m_settings.bEnabled = true;
    const HWND hDlg = Open();
    ASSERT_TRUE(::IsWindowVisible(hDlg));
    EXPECT_EQ(TextOf(hDlg), kTxtSetTitle);
    EXPECT_EQ(::GetWindow(hDlg, GW_OWNER), m_host.m_hWnd);
    EXPECT_EQ(::IsDlgButtonChecked(hDlg, IDC_BRG_ENABLE), BST_CHECKED);
    EXPECT_EQ(ItemText(hDlg, IDC_BRG_PORT), "40000");
    EXPECT_EQ(ListBoxItems(hDlg), (std::vector<std::string>{kDesk, kLan}));
    EXPECT_EQ(ItemText(hDlg, IDC_BRG_TOKEN), kToken);
    EXPECT_TRUE(::GetWindowLongPtrA(::GetDlgItem(hDlg, IDC_BRG_TOKEN), GWL_STYLE) & ES_READONLY);
}

TEST_F(SettingsDlgTest, ListsTheRecentHandoversMostRecentFirstWithNumbersMasked)
{
    m_bridge.m_vecHandovers = {
        {kDesk, "44030119900101002X", "2026-12-18T09:00:00", "2026-12-18T09:30:05", 3},
        {"token", "110101198001011234", "2026-12-18T08:00:00", "2026-12-18T08:00:00", 1},
        {kHandoverKeyboard, "110101198001011234", "2026-12-18T07:00:00", "2026-12-18T07:10:00", 2}};
    const HWND hDlg = Open();
    EXPECT_EQ(m_bridge.m_nLastLimit, 50);
    ASSERT_EQ(::SendDlgItemMessageA(hDlg, IDC_BRG_HANDOVERS, LVM_GETITEMCOUNT, 0, 0), 3);
    const struct
    {
        int nItem, nSubItem;
        std::string text;
    } cells[] = {{0, 0, "12-18 09:30:05"},     {0, 1, kDesk},
                 {0, 2, "4403**********002X"}, {0, 3, "3"},
                 {1, 0, "12-18 08:00:00"},     {1, 1, kTxtSetClientToken},
                 {1, 2, "1101**********1234"}, {1, 3, "1"},
                 {2, 1, kTxtSetClientKeyboard}};
    for (const auto& c : cells)
        EXPECT_EQ(CellText(hDlg, c.nItem, c.nSubItem), c.text) << "row " << c.nItem << " column " << c.nSubItem;

    // A hand-over while the window is open is listed within a few ticks.
    m_bridge.m_vecHandovers.insert(m_bridge.m_vecHandovers.begin(),
                                   {kLan, "110101198001011234", "2026-12-18T10:00:00", "2026-12-18T10:00:00", 1});
    Pump(2500, m_pDlg.get());
    ASSERT_EQ(::SendDlgItemMessageA(hDlg, IDC_BRG_HANDOVERS, LVM_GETITEMCOUNT, 0, 0), 4);
    EXPECT_EQ(CellText(hDlg, 0, 1), kLan);
}

TEST_F(SettingsDlgTest, OkAppliesExactlyTheEditedSettings)
{
    const HWND hDlg = Open();
    Click(hDlg, IDC_BRG_ENABLE);
    Type(IDC_BRG_PORT, "40001");
    ::SendDlgItemMessageA(hDlg, IDC_BRG_ORIGINS, LB_SETCURSEL, 0, 0);
    Click(hDlg, IDC_BRG_ORIGIN_REMOVE);
    Type(IDC_BRG_ORIGIN_EDIT, "HTTPS://New.Example.com/");
    Click(hDlg, IDC_BRG_ORIGIN_ADD);
    EXPECT_EQ(ItemText(hDlg, IDC_BRG_ORIGIN_EDIT), "");
    Click(hDlg, IDC_BRG_TOKEN_NEW);
    EXPECT_EQ(ItemText(hDlg, IDC_BRG_TOKEN), m_bridge.m_newToken);
    EXPECT_TRUE(m_bridge.m_vecApplied.empty());  // nothing before 确定, not even the token

    Click(hDlg, IDOK);
    ASSERT_EQ(m_bridge.m_vecApplied.size(), 1u);
    KxBridgeSettings expected;
    expected.bEnabled = true;
    expected.nPort = 40001;
    expected.origins = {kLan, "https://new.example.com"};
    expected.token = m_bridge.m_newToken;
    expected.nCardLifetimeSec = 300;  // not in the window: kept as it was
    ExpectSettings(m_bridge.m_vecApplied[0], expected);
    EXPECT_FALSE(::IsWindow(hDlg));
    EXPECT_EQ(m_host.m_nStatePosts, 1);  // the main window's title follows at once
}

TEST_F(SettingsDlgTest, CancelAndTheCloseBoxApplyNothing)
{
    for (const bool bCloseBox : {false, true})
    {
        SCOPED_TRACE(bCloseBox ? "close box" : "取消");
        const HWND hDlg = Open();
        Click(hDlg, IDC_BRG_ENABLE);
        Type(IDC_BRG_PORT, "40002");
        Click(hDlg, IDC_BRG_TOKEN_NEW);
        SetHotkeyField(HotkeyField(HOTKEYF_CONTROL, 'K'));
        Type(IDC_KEY_TEMPLATE, "{Tab}");
        Click(hDlg, IDC_KEY_AUTOSAVE);
        if (bCloseBox)
            ::SendMessageA(hDlg, WM_SYSCOMMAND, SC_CLOSE, 0);
        else
            Click(hDlg, IDCANCEL);
        Pump(20);
        EXPECT_FALSE(::IsWindow(hDlg));
        EXPECT_TRUE(m_bridge.m_vecApplied.empty());
        EXPECT_TRUE(m_hotkeys.m_vecTaken.empty());
    }
    // Opened again, it shows the bridge's settings, not the discarded edits.
    const HWND hDlg = Open();
    EXPECT_EQ(ItemText(hDlg, IDC_BRG_PORT), "40000");
    EXPECT_EQ(ItemText(hDlg, IDC_BRG_TOKEN), kToken);
    EXPECT_EQ(HotkeyFieldValue(), HotkeyField(HOTKEYF_CONTROL | HOTKEYF_ALT, 'I'));
    EXPECT_EQ(ItemText(hDlg, IDC_KEY_TEMPLATE), Ansi(kTypeTemplates[0]));
    EXPECT_EQ(::IsDlgButtonChecked(hDlg, IDC_KEY_AUTOSAVE), BST_UNCHECKED);
}

TEST_F(SettingsDlgTest, AnOriginThatDoesNotParseIsRefusedWithAMessage)
{
    const HWND hDlg = Open();
    const struct
    {
        const char* pszTyped;
        const char* pszNote;
    } cases[] = {{"", kTxtSetOriginEmpty},
                 {"desk.example.com", kTxtSetOriginBad},
                 {"ftp://files.example.com", kTxtSetOriginBad},
                 {"https://desk.example.com/login", kTxtSetOriginBad}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszTyped);
        Type(IDC_BRG_ORIGIN_EDIT, c.pszTyped);
        Click(hDlg, IDC_BRG_ORIGIN_ADD);
        EXPECT_EQ(ItemText(hDlg, IDC_BRG_ORIGIN_NOTE), c.pszNote);
        EXPECT_EQ(ListBoxItems(hDlg), (std::vector<std::string>{kDesk, kLan}));
        EXPECT_EQ(ItemText(hDlg, IDC_BRG_ORIGIN_EDIT), c.pszTyped);  // left to be corrected
    }
    // 确定 with a refused origin still in the box does not apply without it.
    Click(hDlg, IDOK);
    EXPECT_TRUE(::IsWindow(hDlg));
    EXPECT_TRUE(m_bridge.m_vecApplied.empty());

    // An origin listed already is not listed twice, and says so.
    Type(IDC_BRG_ORIGIN_EDIT, "https://DESK.example.com");
    Click(hDlg, IDC_BRG_ORIGIN_ADD);
    EXPECT_EQ(ListBoxItems(hDlg), (std::vector<std::string>{kDesk, kLan}));
    EXPECT_EQ(ItemText(hDlg, IDC_BRG_ORIGIN_NOTE), kTxtSetOriginKnown);
}

TEST_F(SettingsDlgTest, OkWithAnOriginStillTypedAddsIt)
{
    const HWND hDlg = Open();
    Type(IDC_BRG_ORIGIN_EDIT, "https://typed.example.com");
    Click(hDlg, IDOK);
    ASSERT_EQ(m_bridge.m_vecApplied.size(), 1u);
    EXPECT_EQ(m_bridge.m_vecApplied[0].origins, (std::vector<std::string>{kDesk, kLan, "https://typed.example.com"}));
}

TEST_F(SettingsDlgTest, EnterInTheOriginBoxAddsTheOriginAndDoesNotClose)
{
    const HWND hDlg = Open();
    const HWND hEdit = ::GetDlgItem(hDlg, IDC_BRG_ORIGIN_EDIT);
    ::SetFocus(hEdit);
    Type(IDC_BRG_ORIGIN_EDIT, "https://enter.example.com");
    ::PostMessageA(hEdit, WM_KEYDOWN, VK_RETURN, 0x001C0001);
    Pump(30, m_pDlg.get());
    EXPECT_TRUE(::IsWindow(hDlg));
    EXPECT_TRUE(m_bridge.m_vecApplied.empty());
    EXPECT_EQ(ListBoxItems(hDlg), (std::vector<std::string>{kDesk, kLan, "https://enter.example.com"}));
}

TEST_F(SettingsDlgTest, APortOutsideTheRangeIsNotApplied)
{
    const HWND hDlg = Open();
    for (const char* pszPort : {"80", "1023", "65536", "99999", ""})
    {
        SCOPED_TRACE(pszPort);
        Type(IDC_BRG_PORT, pszPort);
        EXPECT_EQ(ItemText(hDlg, IDC_BRG_STATUS), kTxtSetPortRange);
        Click(hDlg, IDOK);
        EXPECT_TRUE(::IsWindow(hDlg));
        EXPECT_TRUE(m_bridge.m_vecApplied.empty());
    }
    for (const char* pszPort : {"1024", "65535"})
    {
        SCOPED_TRACE(pszPort);
        EXPECT_EQ(CSettingsDlg::ParsePort(pszPort), std::stoi(pszPort));
    }
}

TEST_F(SettingsDlgTest, TheStatusLineShowsTheBridgesProblemAndFollowsIt)
{
    m_bridge.m_settings.bEnabled = true;
    m_bridge.m_status = {true, false, "port 40000 is taken by other-desk.exe (pid 4242)"};
    const HWND hDlg = Open();
    EXPECT_EQ(ItemText(hDlg, IDC_BRG_STATUS), m_bridge.m_status.problem);

    // The bridge moves on: the line follows within a tick, without a click.
    m_bridge.m_status = {true, true, ""};
    Pump(700, m_pDlg.get());
    char szServing[128];
    std::snprintf(szServing, sizeof szServing, kTxtSetServing, 40000);
    EXPECT_EQ(ItemText(hDlg, IDC_BRG_STATUS), szServing);
    m_bridge.m_status = {false, false, ""};
    Pump(700, m_pDlg.get());
    EXPECT_EQ(ItemText(hDlg, IDC_BRG_STATUS), kTxtSetOff);
}

TEST_F(SettingsDlgTest, CopyPutsTheTokenOnTheClipboardAsUnicodeText)
{
    const HWND hDlg = Open();
    Click(hDlg, IDC_BRG_TOKEN_COPY);
    EXPECT_EQ(ItemText(hDlg, IDC_BRG_TOKEN_NOTE), kTxtSetTokenCopied);
    ASSERT_TRUE(::OpenClipboard(nullptr));
    const HANDLE hData = ::GetClipboardData(CF_UNICODETEXT);
    const auto* pszText = static_cast<const wchar_t*>(hData ? ::GlobalLock(hData) : nullptr);
    const std::wstring text = pszText ? pszText : L"";
    if (pszText)
        ::GlobalUnlock(hData);
    // A secret: marked for Windows to keep out of its history and cloud.
    for (const wchar_t* pszMark : {L"ExcludeClipboardContentFromMonitorProcessing", L"CanIncludeInClipboardHistory",
                                   L"CanUploadToCloudClipboard"})
        EXPECT_TRUE(::IsClipboardFormatAvailable(::RegisterClipboardFormatW(pszMark))) << pszMark;
    ::CloseClipboard();
    EXPECT_EQ(text, L"0123456789abcdef0123456789abcdef");
}

TEST_F(SettingsDlgTest, AnOriginAllowedWhileTheWindowIsOpenIsKeptByOk)
{
    const HWND hDlg = Open();
    ::SendDlgItemMessageA(hDlg, IDC_BRG_ORIGINS, LB_SETCURSEL, 1, 0);
    Click(hDlg, IDC_BRG_ORIGIN_REMOVE);                                  // the operator removes one meanwhile
    m_bridge.m_settings.origins.push_back("https://asked.example.com");  // the operator allowed it
    Pump(700, m_pDlg.get());
    EXPECT_EQ(ListBoxItems(hDlg), (std::vector<std::string>{kDesk, "https://asked.example.com"}));
    Click(hDlg, IDOK);
    ASSERT_EQ(m_bridge.m_vecApplied.size(), 1u);
    EXPECT_EQ(m_bridge.m_vecApplied[0].origins, (std::vector<std::string>{kDesk, "https://asked.example.com"}));
}

TEST_F(SettingsDlgTest, ShowsTheKeyboardSettings)
{
    m_bridge.m_settings.hotkey = {kHotkeyCtrl | kHotkeyShift, VK_F9};
    m_hotkeys.m_held = m_bridge.m_settings.hotkey;
    m_bridge.m_settings.typeTemplate = kTypeTemplates[1];
    m_bridge.m_settings.bAutoSave = true;
    const HWND hDlg = Open();
    EXPECT_EQ(HotkeyFieldValue(), HotkeyField(HOTKEYF_CONTROL | HOTKEYF_SHIFT, VK_F9));
    EXPECT_EQ(ComboItems(hDlg),
              (std::vector<std::string>{Ansi(kTypeTemplates[0]), Ansi(kTypeTemplates[1]), Ansi(kTypeTemplates[2])}));
    EXPECT_EQ(ItemText(hDlg, IDC_KEY_TEMPLATE), Ansi(kTypeTemplates[1]));
    EXPECT_EQ(::IsDlgButtonChecked(hDlg, IDC_KEY_AUTOSAVE), BST_CHECKED);
    EXPECT_TRUE(m_hotkeys.m_vecTaken.empty());  // opening takes nothing
}

TEST_F(SettingsDlgTest, TheHotkeyNoteSaysWhetherTheHotkeyWorks)
{
    const struct
    {
        const char* pszCase;
        KxHotkey hotkey;
        KxHotkey held;
        std::string note;
    } cases[] = {{"held", kDefaultHotkey, kDefaultHotkey, WithLabel(kTxtSetHotkeyOn, "Ctrl+Alt+I")},
                 {"another program has it",
                  {kHotkeyAlt | kHotkeyShift, VK_F2},
                  {},
                  WithLabel(kTxtSetHotkeyTaken, "Alt+Shift+F2")},
                 {"typing off", {}, {}, kTxtSetHotkeyNone}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszCase);
        m_bridge.m_settings.hotkey = c.hotkey;
        m_hotkeys.m_held = c.held;
        const HWND hDlg = Open();
        EXPECT_EQ(ItemText(hDlg, IDC_KEY_NOTE), c.note);
        Click(hDlg, IDCANCEL);
    }
}

TEST_F(SettingsDlgTest, OkAppliesExactlyTheKeyboardSettingsEdited)
{
    const struct
    {
        const char* pszCase;
        WPARAM wField;
        int nPreset;           // chosen from the list, or -1
        const char* pszTyped;  // typed over the template, or null
        bool bClickAutoSave;
        KxHotkey hotkey;
        std::string typeTemplate;
    } cases[] = {
        {"a preset chosen", HotkeyField(HOTKEYF_ALT, '7'), 2, nullptr, true, {kHotkeyAlt, '7'}, kTypeTemplates[2]},
        {"Chinese typed, typing off", 0, -1, "{姓名}（{身份证号}）", false, {}, u8"{姓名}（{身份证号}）"},
        {"a function key, the template emptied",
         HotkeyField(HOTKEYF_SHIFT, VK_F8),
         -1,
         "",
         false,
         {kHotkeyShift, VK_F8},
         kTypeTemplates[0]},
        // The file would lose the blanks at its ends; blanks alone are empty.
        {"blanks around",
         HotkeyField(HOTKEYF_CONTROL | HOTKEYF_ALT, 'J'),
         -1,
         "  {身份证号} ",
         false,
         {kHotkeyCtrl | kHotkeyAlt, 'J'},
         u8"{身份证号}"},
        {"blanks alone",
         HotkeyField(HOTKEYF_CONTROL | HOTKEYF_ALT, 'J'),
         -1,
         "   ",
         false,
         {kHotkeyCtrl | kHotkeyAlt, 'J'},
         kTypeTemplates[0]},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszCase);
        m_bridge.m_vecApplied.clear();
        m_hotkeys = CFakeHotkeys();
        const HWND hDlg = Open();
        SetHotkeyField(c.wField);
        if (c.nPreset >= 0)
            ::SendDlgItemMessageA(hDlg, IDC_KEY_TEMPLATE, CB_SETCURSEL, c.nPreset, 0);
        if (c.pszTyped)
            Type(IDC_KEY_TEMPLATE, c.pszTyped);
        if (c.bClickAutoSave)
            Click(hDlg, IDC_KEY_AUTOSAVE);
        Click(hDlg, IDOK);

        EXPECT_FALSE(::IsWindow(hDlg));
        ASSERT_EQ(m_bridge.m_vecApplied.size(), 1u);
        const KxBridgeSettings& applied = m_bridge.m_vecApplied[0];
        EXPECT_EQ(FormatHotkey(applied.hotkey), FormatHotkey(c.hotkey));
        EXPECT_EQ(applied.typeTemplate, c.typeTemplate);
        EXPECT_EQ(applied.bAutoSave, c.bClickAutoSave);
        ExpectSettings(applied, m_bridge.m_settings);  // the rest as it was
        ASSERT_EQ(m_hotkeys.m_vecTaken.size(), 1u);
        EXPECT_EQ(FormatHotkey(m_hotkeys.m_vecTaken[0]), FormatHotkey(c.hotkey));
    }
}

// The hotkey control has no Win key and the combo box only the code page's
// characters: left as shown, they must not change what the settings hold.
TEST_F(SettingsDlgTest, FieldsLeftAsShownKeepWhatTheyCannotShow)
{
    const KxHotkey winHotkey{kHotkeyWin | kHotkeyCtrl, VK_F9};
    const char kOutsideGbk[] = u8"{姓名}\U0002000B{身份证号}";
    m_bridge.m_settings.hotkey = winHotkey;
    m_bridge.m_settings.typeTemplate = kOutsideGbk;
    m_hotkeys.m_held = winHotkey;
    const HWND hDlg = Open();
    EXPECT_EQ(HotkeyFieldValue(), HotkeyField(HOTKEYF_CONTROL, VK_F9));
    Click(hDlg, IDOK);
    ASSERT_EQ(m_bridge.m_vecApplied.size(), 1u);
    EXPECT_EQ(FormatHotkey(m_bridge.m_vecApplied[0].hotkey), FormatHotkey(winHotkey));
    EXPECT_EQ(m_bridge.m_vecApplied[0].typeTemplate, kOutsideGbk);
    EXPECT_TRUE(m_hotkeys.m_vecTaken.empty());
}

TEST_F(SettingsDlgTest, AHotkeyAnotherProgramHoldsKeepsTheWindowOpenAndAppliesNothing)
{
    m_hotkeys.m_bRefuse = true;
    const HWND hDlg = Open();
    SetHotkeyField(HotkeyField(HOTKEYF_CONTROL | HOTKEYF_ALT, 'K'));
    Click(hDlg, IDC_KEY_AUTOSAVE);
    Click(hDlg, IDOK);
    EXPECT_TRUE(::IsWindow(hDlg));
    EXPECT_TRUE(m_bridge.m_vecApplied.empty());
    ASSERT_EQ(m_hotkeys.m_vecTaken.size(), 1u);
    EXPECT_EQ(FormatHotkey(m_hotkeys.m_vecTaken[0]), "ctrl+alt+k");
    EXPECT_EQ(ItemText(hDlg, IDC_KEY_NOTE), WithLabel(kTxtSetHotkeyTaken, "Ctrl+Alt+K"));
    EXPECT_TRUE(HasFocus(IDC_KEY_HOTKEY));

    // Another key, free: applied, with the rest of what was edited.
    m_hotkeys.m_bRefuse = false;
    SetHotkeyField(HotkeyField(HOTKEYF_CONTROL | HOTKEYF_ALT, 'L'));
    Click(hDlg, IDOK);
    ASSERT_EQ(m_bridge.m_vecApplied.size(), 1u);
    EXPECT_EQ(FormatHotkey(m_bridge.m_vecApplied[0].hotkey), "ctrl+alt+l");
    EXPECT_TRUE(m_bridge.m_vecApplied[0].bAutoSave);
}

// Ctrl+Alt+I held elsewhere since the start, left as it is: the port still
// changes, and the hotkey is tried again and kept for when it is free.
TEST_F(SettingsDlgTest, AHotkeyHeldElsewhereButLeftAsShownDoesNotHoldUpTheRest)
{
    m_hotkeys.m_held = KxHotkey{};
    m_hotkeys.m_bRefuse = true;
    const HWND hDlg = Open();
    EXPECT_EQ(ItemText(hDlg, IDC_KEY_NOTE), WithLabel(kTxtSetHotkeyTaken, "Ctrl+Alt+I"));
    ::SetDlgItemTextA(hDlg, IDC_BRG_PORT, "40123");
    Click(hDlg, IDOK);
    EXPECT_FALSE(::IsWindow(hDlg));
    ASSERT_EQ(m_bridge.m_vecApplied.size(), 1u);
    EXPECT_EQ(m_bridge.m_vecApplied[0].nPort, 40123);
    EXPECT_EQ(m_bridge.m_vecApplied[0].hotkey, kDefaultHotkey);
    ASSERT_EQ(m_hotkeys.m_vecTaken.size(), 1u);
    EXPECT_EQ(m_hotkeys.m_vecTaken[0], kDefaultHotkey);
}

TEST_F(SettingsDlgTest, AHotkeyOrTemplateThatCannotBeKeptIsRefusedWithItsMessage)
{
    std::string tooLong;
    for (int i = 0; i < 200; ++i)
        tooLong += "证";  // 400 bytes here, 600 in UTF-8
    const struct
    {
        const char* pszCase;
        WPARAM wField;
        std::string typed;
        const char* pszNote;
        int nFocus;
    } cases[] = {
        {"a letter alone", HotkeyField(0, 'A'), "{Tab}", kTxtSetHotkeyBad, IDC_KEY_HOTKEY},
        {"a letter with Shift", HotkeyField(HOTKEYF_SHIFT, 'A'), "{Tab}", kTxtSetHotkeyBad, IDC_KEY_HOTKEY},
        {"Ctrl+Space", HotkeyField(HOTKEYF_CONTROL, VK_SPACE), "{Tab}", kTxtSetHotkeyBad, IDC_KEY_HOTKEY},
        {"a template too long", HotkeyField(HOTKEYF_CONTROL, 'K'), tooLong, kTxtSetTemplateBad, IDC_KEY_TEMPLATE},
    };
    const HWND hDlg = Open();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszCase);
        SetHotkeyField(c.wField);
        Type(IDC_KEY_TEMPLATE, c.typed.c_str());
        Click(hDlg, IDOK);
        EXPECT_TRUE(::IsWindow(hDlg));
        EXPECT_EQ(ItemText(hDlg, IDC_KEY_NOTE), c.pszNote);
        EXPECT_TRUE(HasFocus(c.nFocus));
        EXPECT_TRUE(m_bridge.m_vecApplied.empty());
        EXPECT_TRUE(m_hotkeys.m_vecTaken.empty());
    }
}

// Real keys, as the operator presses them into the control.
TEST_F(SettingsDlgTest, KeysPressedIntoTheHotkeyControlAreApplied)
{
    const HWND hDlg = Open();
    ::SetForegroundWindow(hDlg);
    ::SendMessageA(hDlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(::GetDlgItem(hDlg, IDC_KEY_HOTKEY)), TRUE);
    Pump(50, m_pDlg.get());
    ASSERT_TRUE(HasFocus(IDC_KEY_HOTKEY));
    ASSERT_TRUE(uidrv::PressKeys(hDlg, {VK_CONTROL, VK_SHIFT, 'K'}));
    Pump(300, m_pDlg.get());
    EXPECT_EQ(HotkeyFieldValue(), HotkeyField(HOTKEYF_CONTROL | HOTKEYF_SHIFT, 'K'));
    Click(hDlg, IDOK);
    ASSERT_EQ(m_bridge.m_vecApplied.size(), 1u);
    EXPECT_EQ(FormatHotkey(m_bridge.m_vecApplied[0].hotkey), "ctrl+shift+k");
}

// Each setting a policy decides, alone and all together: its control
// disabled with 由管理员设置 beside it (its group's title, for the
// origins), the others as ever.
TEST_F(SettingsDlgTest, LockedSettingsAreDisabledAndSaySo)
{
    using Lock = bool KxSettingsLocks::*;
    const struct
    {
        Lock lock;
        int nControl;
        int nNote;
    } controls[] = {{&KxSettingsLocks::bEnabled, IDC_BRG_ENABLE, IDC_BRG_ENABLE_LOCK},
                    {&KxSettingsLocks::bPort, IDC_BRG_PORT, IDC_BRG_PORT_LOCK},
                    {&KxSettingsLocks::bHotkey, IDC_KEY_HOTKEY, IDC_KEY_HOTKEY_LOCK},
                    {&KxSettingsLocks::bTemplate, IDC_KEY_TEMPLATE, IDC_KEY_TEMPLATE_LOCK},
                    {&KxSettingsLocks::bAutoSave, IDC_KEY_AUTOSAVE, IDC_KEY_AUTOSAVE_LOCK}};
    std::vector<KxSettingsLocks> cases(1);  // none
    KxSettingsLocks all;
    for (const Lock lock :
         {&KxSettingsLocks::bEnabled, &KxSettingsLocks::bPort, &KxSettingsLocks::bOrigins, &KxSettingsLocks::bLifetime,
          &KxSettingsLocks::bHotkey, &KxSettingsLocks::bTemplate, &KxSettingsLocks::bAutoSave})
    {
        cases.emplace_back().*lock = true;
        all.*lock = true;
    }
    cases.push_back(all);
    m_bridge.m_vecUnanswered = {"https://asked.example.com"};
    for (const KxSettingsLocks& locks : cases)
    {
        SCOPED_TRACE(testing::Message() << locks.bEnabled << locks.bPort << locks.bOrigins << locks.bLifetime
                                        << locks.bHotkey << locks.bTemplate << locks.bAutoSave);
        m_bridge.m_locks = locks;
        const HWND hDlg = Open();
        for (const auto& c : controls)
        {
            SCOPED_TRACE(c.nControl);
            const bool bLocked = locks.*c.lock;
            EXPECT_NE(::IsWindowEnabled(::GetDlgItem(hDlg, c.nControl)), bLocked);
            EXPECT_EQ(::IsWindowVisible(::GetDlgItem(hDlg, c.nNote)) != FALSE, bLocked);
            if (bLocked)
            {
                EXPECT_EQ(ItemText(hDlg, c.nNote), kTxtSetLocked);
            }
        }
        // The origins: nothing that would change them, the list still there to read.
        ::SendDlgItemMessageA(hDlg, IDC_BRG_ORIGINS, LB_SETCURSEL, 0, 0);
        ::SendDlgItemMessageA(hDlg, IDC_BRG_ASKED, LB_SETCURSEL, 0, 0);
        ::SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDC_BRG_ORIGINS, LBN_SELCHANGE), 0);
        ::SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDC_BRG_ASKED, LBN_SELCHANGE), 0);
        EXPECT_EQ(ItemText(hDlg, IDC_BRG_ORIGINS_GROUP), locks.bOrigins ? kTxtSetOriginsLocked : kTxtSetOrigins);
        for (const int nID : {IDC_BRG_ORIGIN_EDIT, IDC_BRG_ORIGIN_ADD, IDC_BRG_ORIGIN_REMOVE, IDC_BRG_ASKED_ALLOW})
            EXPECT_NE(::IsWindowEnabled(::GetDlgItem(hDlg, nID)), locks.bOrigins) << nID;
        EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(hDlg, IDC_BRG_ORIGINS)));
        EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(hDlg, IDC_BRG_TOKEN_NEW)));  // no policy has the token
        Click(hDlg, IDCANCEL);
    }
}

// 确定 sends back what a policy decides as the bridge has it, whatever the
// controls say (set here behind the disabled controls' backs), and the
// rest as edited; a locked hotkey is neither judged nor registered.
TEST_F(SettingsDlgTest, OkLeavesLockedSettingsAsTheBridgeHasThem)
{
    m_bridge.m_settings.bEnabled = true;
    m_bridge.m_settings.hotkey = {kHotkeyCtrl | kHotkeyShift, VK_F9};
    m_bridge.m_settings.typeTemplate = kTypeTemplates[1];
    m_bridge.m_settings.bAutoSave = true;
    KxSettingsLocks some;
    some.bPort = some.bTemplate = true;
    KxSettingsLocks all;
    all.bEnabled = all.bPort = all.bOrigins = all.bLifetime = all.bHotkey = all.bTemplate = all.bAutoSave = true;
    for (const KxSettingsLocks& locks : {some, all})
    {
        SCOPED_TRACE(locks.bOrigins ? "all locked" : "the port and the template locked");
        m_bridge.m_locks = locks;
        m_bridge.m_vecApplied.clear();
        m_hotkeys = CFakeHotkeys();
        const HWND hDlg = Open();
        Click(hDlg, IDC_BRG_ENABLE);
        ::CheckDlgButton(hDlg, IDC_BRG_ENABLE, BST_UNCHECKED);
        Type(IDC_BRG_PORT, "99");  // out of range: refused were it not locked
        ::SendDlgItemMessageA(hDlg, IDC_BRG_ORIGINS, LB_SETCURSEL, 0, 0);
        Click(hDlg, IDC_BRG_ORIGIN_REMOVE);
        ::PostMessageA(::GetDlgItem(hDlg, IDC_BRG_ORIGINS), WM_KEYDOWN, VK_DELETE, 0x01530001);
        Pump(30, m_pDlg.get());
        Type(IDC_BRG_ORIGIN_EDIT, "https://typed.example.com");
        SetHotkeyField(HotkeyField(HOTKEYF_CONTROL | HOTKEYF_ALT, 'K'));
        Type(IDC_KEY_TEMPLATE, "{Tab}");
        ::CheckDlgButton(hDlg, IDC_KEY_AUTOSAVE, BST_UNCHECKED);
        Click(hDlg, IDC_BRG_TOKEN_NEW);
        Click(hDlg, IDOK);

        EXPECT_FALSE(::IsWindow(hDlg));
        ASSERT_EQ(m_bridge.m_vecApplied.size(), 1u);
        const KxBridgeSettings& applied = m_bridge.m_vecApplied[0];
        const KxBridgeSettings& given = m_bridge.m_settings;
        EXPECT_EQ(applied.bEnabled, locks.bEnabled ? given.bEnabled : false);
        EXPECT_EQ(applied.nPort, given.nPort);
        EXPECT_EQ(applied.origins,
                  locks.bOrigins ? given.origins : (std::vector<std::string>{"https://typed.example.com"}));
        EXPECT_EQ(applied.nCardLifetimeSec, given.nCardLifetimeSec);
        EXPECT_EQ(FormatHotkey(applied.hotkey), locks.bHotkey ? FormatHotkey(given.hotkey) : "ctrl+alt+k");
        EXPECT_EQ(applied.typeTemplate, given.typeTemplate);
        EXPECT_EQ(applied.bAutoSave, locks.bAutoSave ? given.bAutoSave : false);
        EXPECT_EQ(applied.token, m_bridge.m_newToken);
        EXPECT_EQ(m_hotkeys.m_vecTaken.size(), locks.bHotkey ? 0u : 1u);
    }
}

TEST_F(SettingsDlgTest, SaysWhenChangesCannotBeSavedAndFollowsTheBridge)
{
    m_bridge.m_status.bCannotSave = true;
    const HWND hDlg = Open();
    EXPECT_EQ(ItemText(hDlg, IDC_BRG_SAVE_NOTE), kTxtSetCannotSave);
    EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(hDlg, IDC_BRG_SAVE_NOTE)));
    m_bridge.m_status.bCannotSave = false;
    Pump(700, m_pDlg.get());
    EXPECT_EQ(ItemText(hDlg, IDC_BRG_SAVE_NOTE), "");
    Click(hDlg, IDCANCEL);
    EXPECT_EQ(ItemText(Open(), IDC_BRG_SAVE_NOTE), "");
}

// The origins asked about in this run and not allowed are listed, those
// the bridge adds while the window is open too; 允许 allows one at once
// (the bridge's answer), and it joins the allowed list that 确定 applies.
TEST_F(SettingsDlgTest, ListsTheOriginsAskedAndNotAllowedAndAllowsOne)
{
    const char kRefused[] = "https://refused.example.com";
    const char kWaiting[] = "https://waiting.example.com";
    m_bridge.m_vecUnanswered = {kRefused, kDesk, kWaiting};  // kDesk is allowed already
    const HWND hDlg = Open();
    EXPECT_EQ(ListBoxItems(hDlg, IDC_BRG_ASKED), (std::vector<std::string>{kRefused, kWaiting}));
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(hDlg, IDC_BRG_ASKED_ALLOW)));  // nothing chosen yet

    m_bridge.m_vecUnanswered.push_back("https://later.example.com");
    Pump(700, m_pDlg.get());
    EXPECT_EQ(ListBoxItems(hDlg, IDC_BRG_ASKED),
              (std::vector<std::string>{kRefused, kWaiting, "https://later.example.com"}));

    ::SendDlgItemMessageA(hDlg, IDC_BRG_ASKED, LB_SETCURSEL, 1, 0);
    ::SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDC_BRG_ASKED, LBN_SELCHANGE), 0);
    ASSERT_TRUE(::IsWindowEnabled(::GetDlgItem(hDlg, IDC_BRG_ASKED_ALLOW)));
    Click(hDlg, IDC_BRG_ASKED_ALLOW);
    EXPECT_EQ(m_bridge.m_vecAnswers, (std::vector<std::pair<std::string, bool>>{{kWaiting, true}}));
    EXPECT_EQ(ListBoxItems(hDlg), (std::vector<std::string>{kDesk, kLan, kWaiting}));
    EXPECT_EQ(::SendDlgItemMessageA(hDlg, IDC_BRG_ORIGINS, LB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(ListBoxItems(hDlg, IDC_BRG_ASKED), (std::vector<std::string>{kRefused, "https://later.example.com"}));
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(hDlg, IDC_BRG_ASKED_ALLOW)));
    Click(hDlg, IDOK);
    ASSERT_EQ(m_bridge.m_vecApplied.size(), 1u);
    EXPECT_EQ(m_bridge.m_vecApplied[0].origins, (std::vector<std::string>{kDesk, kLan, kWaiting}));
}

// With the origins a policy's, the list is still shown, and nothing allows one.
TEST_F(SettingsDlgTest, NoOriginIsAllowedFromTheListWhenAPolicyHasTheOrigins)
{
    m_bridge.m_locks.bOrigins = true;
    m_bridge.m_vecUnanswered = {"https://refused.example.com"};
    const HWND hDlg = Open();
    EXPECT_EQ(ListBoxItems(hDlg, IDC_BRG_ASKED), m_bridge.m_vecUnanswered);
    ::SendDlgItemMessageA(hDlg, IDC_BRG_ASKED, LB_SETCURSEL, 0, 0);
    ::SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDC_BRG_ASKED, LBN_SELCHANGE), 0);
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(hDlg, IDC_BRG_ASKED_ALLOW)));
    ::SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDC_BRG_ASKED_ALLOW, BN_CLICKED),
                   0);  // as a click would, were it enabled
    Pump(30, m_pDlg.get());
    EXPECT_TRUE(m_bridge.m_vecAnswers.empty());
    EXPECT_EQ(ListBoxItems(hDlg), (std::vector<std::string>{kDesk, kLan}));
}

}  // namespace
