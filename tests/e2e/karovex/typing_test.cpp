// The hotkey types the card on screen into another program's fields, as
// Unicode keystrokes and real Tab keys; only within the card's time limit,
// never into Karovex's own windows, and each use goes into the hand-over
// log.
#include "typing_run.h"

#include <commctrl.h>

#include "core/texts.h"
#include "records/handover_row.h"
#include "res/resource.h"

using namespace uidrv;

namespace
{

// A holder whose number ends in the check character X.
const CardProps kCardX = {{"Name", "王晓雯"},
                          {"Sex", "女"},
                          {"Nation", "汉"},
                          {"BirthDay", "19900307"},
                          {"Address", "上海市徐汇区漕溪北路100号"},
                          {"IdNum", "11010519900307128X"},
                          {"Issuer", "上海市公安局徐汇分局"},
                          {"UseLifeStart", "20150101"},
                          {"UseLifeEnd", "20350101"}};
constexpr char kIdX[] = "11010519900307128X";

}  // namespace

TEST_F(TypingRun, TheHotkeyTypesTheCardIntoAnotherProgramsFieldsExactly)
{
    UseSettings(u8"type_template={姓名}{Tab}{身份证号}\r\n");
    MakeRecordFolder();
    ASSERT_TRUE(Start(CScenario().Card("x", kCardX).Poll("-2*2 1:x -2 repeat")));
    ASSERT_TRUE(WaitLabel(IDC_ID_NUMBER, kIdX));
    ASSERT_TRUE(m_form.Focus());

    PressHotkey();
    EXPECT_TRUE(m_form.PumpUntil([&] { return m_form.Field(1) == L"11010519900307128X"; }, kWaitMs));
    m_form.Pump(500);  // and nothing after it
    EXPECT_EQ(m_form.Field(0), L"王晓雯");
    EXPECT_EQ(m_form.Field(1), L"11010519900307128X");

    std::vector<KxHandoverRow> rows;
    EXPECT_TRUE(WaitUntil([&] { return (rows = KeyboardRows()).size() == 1; }, kWaitMs));
    if (!rows.empty())
    {
        EXPECT_EQ(rows[0].idNumber, kIdX);
        EXPECT_EQ(rows[0].nCount, 1);
    }
    // Saving automatically is off unless chosen.
    EXPECT_EQ(Calls("VXRC_SaveIDCard"), 0u);
}

TEST_F(TypingRun, AfterTheTimeLimitTheHotkeyTypesNothing)
{
    UseSettings("card_lifetime=10\r\n");
    MakeRecordFolder();
    ASSERT_TRUE(Start(CScenario().Card("x", kCardX).Poll("1:x -2 repeat")));
    ASSERT_TRUE(WaitLabel(IDC_ID_NUMBER, kIdX));
    const DWORD dwShownAt = GetTickCount();
    ASSERT_TRUE(m_form.Focus());
    PressHotkey();  // the default template: the number alone
    EXPECT_TRUE(m_form.PumpUntil([&] { return m_form.Field(0) == L"11010519900307128X"; }, kWaitMs))
        << "within the limit";

    // Read more than ten seconds ago: still on screen, no longer typed.
    m_form.Pump(11000 - (GetTickCount() - dwShownAt));
    ASSERT_EQ(Label(IDC_ID_NUMBER), kIdX);
    ASSERT_TRUE(m_form.Focus());
    PressHotkey();
    m_form.Pump(2000);
    EXPECT_EQ(m_form.Field(0), L"");
    EXPECT_EQ(KeyboardRows().size(), 1u) << "the use within the limit only";
}

TEST_F(TypingRun, NothingIsTypedIntoKarovexsOwnWindows)
{
    UseSettings("");
    MakeRecordFolder();
    ASSERT_TRUE(Start(CScenario().Card("x", kCardX).Poll("1:x -2 repeat")));
    ASSERT_TRUE(WaitLabel(IDC_ID_NUMBER, kIdX));
    // The records window's search field, in front with the focus.
    ASSERT_TRUE(Click(IDC_BTN_QUERY));
    const HWND hwndRecords = FindWindowByTitle(m_process.Pid(), "记录查询", kWaitMs);
    ASSERT_NE(hwndRecords, nullptr);
    const HWND hwndSearch = GetDlgItem(hwndRecords, IDC_REC_SEARCH);
    ASSERT_TRUE(FocusControl(hwndSearch));

    PressHotkey();
    m_form.Pump(2000);
    EXPECT_EQ(WindowText(hwndSearch).value_or("?"), "");
    EXPECT_TRUE(KeyboardRows().empty());

    // The same press with another program in front types the card.
    ASSERT_TRUE(m_form.Focus());
    PressHotkey();
    EXPECT_TRUE(m_form.PumpUntil([&] { return m_form.Field(0) == L"11010519900307128X"; }, kWaitMs));
}

// Typed while Ctrl and Alt are down, the characters would reach the other
// program as shortcuts: they wait until the operator lets go.
TEST_F(TypingRun, TheCardIsTypedOnceTheKeysAreLetGo)
{
    UseSettings("");
    MakeRecordFolder();
    ASSERT_TRUE(Start(CScenario().Card("x", kCardX).Poll("1:x -2 repeat")));
    ASSERT_TRUE(WaitLabel(IDC_ID_NUMBER, kIdX));
    ASSERT_TRUE(m_form.Focus());
    ASSERT_TRUE(HoldHotkey(true));
    m_form.Pump(600);
    EXPECT_EQ(m_form.Field(0), L"") << "typed with the keys still down";
    ASSERT_TRUE(HoldHotkey(false));
    EXPECT_TRUE(m_form.PumpUntil([&] { return m_form.Field(0) == L"11010519900307128X"; }, kWaitMs));
}

// Another program holds Ctrl+Alt+I before Karovex starts: the settings
// window says so in one line, and a combination chosen there instead types
// the card.
TEST_F(TypingRun, ACombinationHeldElsewhereIsSaidAndAnotherChosenInstead)
{
    ASSERT_TRUE(RegisterHotKey(nullptr, 1, MOD_CONTROL | MOD_ALT | MOD_NOREPEAT, 'I'));
    UseSettings("");
    MakeRecordFolder();
    const bool bStarted = Start(CScenario().Card("x", kCardX).Poll("-2*4 1:x -2 repeat"));
    const HWND hwndSettings = bStarted ? OpenSettings() : nullptr;
    const std::string note = hwndSettings ? ControlText(hwndSettings, IDC_KEY_NOTE).value_or("") : "";
    UnregisterHotKey(nullptr, 1);
    ASSERT_NE(hwndSettings, nullptr);
    EXPECT_EQ(note, "Ctrl+Alt+I 已被其他程序占用，请换一个快捷键");

    // Ctrl+Alt+K, as the hotkey field leaves it when pressed.
    SendMessageA(GetDlgItem(hwndSettings, IDC_KEY_HOTKEY), HKM_SETHOTKEY, MAKEWORD('K', HOTKEYF_CONTROL | HOTKEYF_ALT),
                 0);
    ASSERT_TRUE(SendClick(GetDlgItem(hwndSettings, IDOK), kWaitMs));
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(hwndSettings); }, kWaitMs));
    EXPECT_TRUE(WaitUntil(
        [&] {
            return e2e::ReadTextFile(m_folder.File("settings") + "\\settings.ini").find("hotkey=ctrl+alt+k") !=
                   std::string::npos;
        },
        kWaitMs));

    ASSERT_TRUE(WaitLabel(IDC_ID_NUMBER, kIdX));
    ASSERT_TRUE(m_form.Focus());
    PressHotkey('K');
    EXPECT_TRUE(m_form.PumpUntil([&] { return m_form.Field(0) == L"11010519900307128X"; }, kWaitMs));

    // Changed again: the combination left is free for other programs.
    const HWND hwndAgain = OpenSettings();
    ASSERT_NE(hwndAgain, nullptr);
    SendMessageA(GetDlgItem(hwndAgain, IDC_KEY_HOTKEY), HKM_SETHOTKEY, MAKEWORD('L', HOTKEYF_CONTROL | HOTKEYF_ALT), 0);
    ASSERT_TRUE(SendClick(GetDlgItem(hwndAgain, IDOK), kWaitMs));
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(hwndAgain); }, kWaitMs));
    EXPECT_TRUE(RegisterHotKey(nullptr, 2, MOD_CONTROL | MOD_ALT | MOD_NOREPEAT, 'K'));
    UnregisterHotKey(nullptr, 2);
}
