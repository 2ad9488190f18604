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

// No log, no keys: with a file where the records folder should be, the
// keyboard's row can never be committed, and nothing is typed.
TEST_F(TypingRun, NothingIsTypedWhileTheLogCannotBeWritten)
{
    UseSettings("");
    ASSERT_TRUE(e2e::WriteTextFile(AppDir() + "CardBmp", "not a folder\n"));
    ASSERT_TRUE(Start(CScenario().Card("x", kCardX).Poll("1:x -2 repeat")));
    ASSERT_TRUE(WaitLabel(IDC_ID_NUMBER, kIdX));
    ASSERT_TRUE(m_form.Focus());
    PressHotkey();
    m_form.Pump(2000);
    EXPECT_EQ(m_form.Field(0), L"");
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

namespace
{

const CardProps kCardY = {{"Name", "赵建国"},
                          {"Sex", "男"},
                          {"Nation", "回"},
                          {"BirthDay", "19600101"},
                          {"Address", "宁夏回族自治区银川市兴庆区解放东街5号"},
                          {"IdNum", "640104196001011316"},
                          {"Issuer", "银川市公安局兴庆区分局"},
                          {"UseLifeStart", "20100101"},
                          {"UseLifeEnd", "20300101"}};

// The poll after the card: the next card read, or one that fails to read.
class TypingAfterThePress : public TypingRun, public ::testing::WithParamInterface<const char*>
{
};

}  // namespace

// Seconds may pass between the press and the keys going up. A card read
// meanwhile, or withdrawn by a card that failed to read, is not typed: it
// would be the previous guest's, typed into the next one's form.
TEST_P(TypingAfterThePress, TheCardOnScreenAtThePressIsTypedOnlyIfItStillIs)
{
    UseSettings("");
    MakeRecordFolder();
    // The fourth poll takes 3 s: the press falls inside it.
    const std::string next = GetParam();
    ASSERT_TRUE(Start(CScenario().Card("x", kCardX).Card("y", kCardY).Poll("1:x -2*2 " + next + "@3000 -2 repeat")));
    ASSERT_TRUE(WaitLabel(IDC_ID_NUMBER, kIdX));
    ASSERT_TRUE(m_form.Focus());
    ASSERT_TRUE(WaitEntered("VXRC_ReadCard", 4));

    ASSERT_TRUE(HoldHotkey(true));
    const DWORD dwPressed = GetTickCount();
    m_form.Pump(300);  // Karovex takes the press
    ASSERT_EQ(Calls("VXRC_ReadCard"), 3u) << "the slow poll ended before the press: the machine is too slow here";
    ASSERT_TRUE(m_form.PumpUntil([&] { return Calls("VXRC_ReadCard") >= 4; }, kWaitMs));
    if (next.front() == '1')
        ASSERT_TRUE(m_form.PumpUntil([&] { return Label(IDC_ID_NUMBER) == "640104196001011316"; }, kWaitMs));
    else
        m_form.Pump(300);
    ASSERT_LT(GetTickCount() - dwPressed, 4500u) << "held so long that the press lapses anyway";
    ASSERT_TRUE(HoldHotkey(false));
    m_form.Pump(1500);
    EXPECT_EQ(m_form.Field(0), L"");
    EXPECT_TRUE(KeyboardRows().empty());

    // A press now types the card on screen, if any.
    ASSERT_TRUE(m_form.Focus());
    PressHotkey();
    m_form.Pump(1500);
    EXPECT_EQ(m_form.Field(0), next.front() == '1' ? L"640104196001011316" : L"");
}

INSTANTIATE_TEST_SUITE_P(NextPoll, TypingAfterThePress, ::testing::Values("1:y", "-4"));
