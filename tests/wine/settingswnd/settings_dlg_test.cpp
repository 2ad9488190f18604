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

std::vector<std::string> ListBoxItems(HWND hDlg)
{
    std::vector<std::string> items;
    const HWND hList = ::GetDlgItem(hDlg, IDC_BRG_ORIGINS);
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

}  // namespace
