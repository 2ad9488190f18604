// The driver against kxfixture.exe: each way of driving a program is shown
// to have the effect an operator's action would have.
#include "fixture_run.h"

#include <commctrl.h>

#include <functional>

#include "fixture_ids.h"

using namespace uidrv;

TEST_F(FixtureRun, LaunchGivesEnvironmentAndWorkingFolder)
{
    ASSERT_TRUE(Start({{KXFIX_TEXT_ENV, "环境 ok"}}));
    EXPECT_EQ(Text(IDC_FIX_ENV), "环境 ok");
    // Windows paths ignore case, so the same folder spelt in another case still passes.
    EXPECT_EQ(_stricmp(Text(IDC_FIX_CWD).c_str(), m_folder.Path().c_str()), 0) << Text(IDC_FIX_CWD);
}

TEST_F(FixtureRun, ExitBeforeAnyWindowIsSeenWithItsStatus)
{
    ASSERT_TRUE(Launch({{KXFIX_EXIT_ENV, "7"}}));
    // The watch has to come back false because the program ended without a window; the status is
    // read afterwards.
    EXPECT_FALSE(WatchForVisibleWindow(m_process, kWaitMs));
    EXPECT_EQ(WaitExitStatus(), 7u);
}

TEST_F(FixtureRun, WatchSeesTheDialogOfANormalStart)
{
    ASSERT_TRUE(Launch({}));
    EXPECT_TRUE(WatchForVisibleWindow(m_process, kStartMs));
}

TEST_F(FixtureRun, DestructorKillsARunningProgram)
{
    // The id outlives the inner block, so the process can be looked up again after its CUiProcess
    // is gone.
    DWORD dwPid = 0;
    {
        CUiProcess process;
        LaunchSpec spec;
        spec.exe = e2e::ModuleDir() + "\\kxfixture.exe";
        ASSERT_TRUE(process.Launch(spec));
        dwPid = process.Pid();
        // Waiting for the main window makes sure that the destructor meets a program that is fully
        // up, not one still loading.
        ASSERT_NE(FindMainWindow(dwPid, kStartMs), nullptr);
    }
    HANDLE hProcess = OpenProcess(SYNCHRONIZE, FALSE, dwPid);
    if (hProcess)  // the id may already be gone altogether
    {
        // A process handle is signalled once the process has ended. With a timeout of 0 the test
        // allows no grace: the process must have ended by the time the destructor returned.
        EXPECT_EQ(WaitForSingleObject(hProcess, 0), WAIT_OBJECT_0);
        CloseHandle(hProcess);
    }
}

TEST_F(FixtureRun, ListsControlsInTemplateOrder)
{
    ASSERT_TRUE(Start());
    struct Expected
    {
        int id;
        const char* cls;
        DWORD style;
        const char* text;
    };
    const DWORD child = WS_CHILD | WS_VISIBLE;
    // The rows stand in the order the controls are expected in, since they are compared by index.
    // A null text means that the text is not compared: the working folder differs from run to run.
    const Expected expected[] = {
        {IDC_FIX_COUNT, "Button", child | WS_TABSTOP | BS_PUSHBUTTON, "计数"},
        {IDC_FIX_ASK, "Button", child | WS_TABSTOP | BS_PUSHBUTTON, "退出"},
        {IDC_FIX_CLICKS, "Static", child | SS_LEFT, "0"},
        {IDC_FIX_CWD, "Static", child | SS_LEFT, nullptr},
        {IDC_FIX_ENV, "Static", child | SS_LEFT, ""},
    };
    const auto controls = ListControls(m_hwndMain);
    // An assertion rather than an expectation, because the loop below indexes expected by the size
    // of controls.
    ASSERT_EQ(controls.size(), std::size(expected));
    for (size_t i = 0; i < controls.size(); ++i)
    {
        SCOPED_TRACE(expected[i].id);
        EXPECT_EQ(controls[i].id, expected[i].id);
        EXPECT_EQ(controls[i].className, expected[i].cls);
        // A pushbutton that has the focus becomes the default one.
        EXPECT_EQ(controls[i].style & ~BS_DEFPUSHBUTTON, expected[i].style);
        // The dialog manager adds this style to the controls it creates from a template.
        EXPECT_EQ(controls[i].exStyle, static_cast<DWORD>(WS_EX_NOPARENTNOTIFY));
        if (expected[i].text)
        {
            EXPECT_EQ(controls[i].text, expected[i].text);
        }
        EXPECT_GT(controls[i].rect.right, controls[i].rect.left);
    }
    // A dialog normally gives the focus to its first control with WS_TABSTOP, here the count
    // button.
    EXPECT_EQ(FocusedWindow(m_hwndMain), Item(IDC_FIX_COUNT));
}

// Every way of clicking reaches the button's handler once.
TEST_F(FixtureRun, EachClickMethodClicksOnce)
{
    ASSERT_TRUE(Start());
    // One signature for all methods lets the loop treat them alike; the lambda around SendClick
    // supplies its timeout.
    const std::pair<const char*, std::function<bool(HWND)>> methods[] = {
        {"BM_CLICK posted", PostClick},
        {"BM_CLICK sent", [](HWND h) { return SendClick(h, kWaitMs); }},
        {"SendInput mouse", [](HWND h) { return MouseClick(h); }},
    };
    // The count runs on from one method to the next within one program, so the label must read 1,
    // then 2, then 3.
    int clicks = 0;
    for (const auto& method : methods)
    {
        SCOPED_TRACE(method.first);
        ASSERT_TRUE(method.second(Item(IDC_FIX_COUNT)));
        EXPECT_TRUE(WaitText(IDC_FIX_CLICKS, std::to_string(++clicks))) << Text(IDC_FIX_CLICKS);
    }
}

TEST_F(FixtureRun, ReadsAndAnswersAMessageBox)
{
    ASSERT_TRUE(Start());
    // Posted, not sent: the button's handler stays inside the modal box until it is answered, and
    // a sent click would wait for that.
    ASSERT_TRUE(PostClick(Item(IDC_FIX_ASK)));
    HWND hwndBox = FindMessageBox(m_process.Pid(), kWaitMs);
    ASSERT_NE(hwndBox, nullptr);
    auto box = ReadMessageBox(hwndBox);
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->caption, "提示");
    EXPECT_EQ(box->text, "是否退出程序？");
    EXPECT_EQ(box->owner, m_hwndMain);
    EXPECT_EQ(box->buttons, (std::vector<int>{IDOK, IDCANCEL}));
    EXPECT_EQ(box->icon, 32514 /* IDI_QUESTION */);

    ASSERT_TRUE(PressMessageBoxButton(hwndBox, IDCANCEL));
    // The first box must be gone before the button is pressed again, or the next search could find
    // the old box instead of a new one.
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(hwndBox); }, kWaitMs));
    EXPECT_TRUE(m_process.IsRunning());

    ASSERT_TRUE(MouseClick(Item(IDC_FIX_ASK)));
    hwndBox = FindMessageBox(m_process.Pid(), kWaitMs);
    ASSERT_NE(hwndBox, nullptr);
    // Cancel left the program running; OK ends it, with status 0.
    ASSERT_TRUE(PressMessageBoxButton(hwndBox, IDOK));
    EXPECT_EQ(WaitExitStatus(), 0u);
}

// Escape typed in the dialog closes it, by each way of typing it.
namespace
{

// One way of typing a key: the name becomes part of the test's name, and press takes the top-level
// window and the virtual key.
struct KeyMethod
{
    const char* name;
    bool (*press)(HWND hwndTop, WORD vk);
};

const KeyMethod kKeyMethods[] = {
    {"RealInput", PressKey},
    {"PostedToTheFocus", PostKey},
};

// Joins the fixture's start and wait helpers with GetParam, so that one test body runs once for
// each key method.
class KeyRun : public FixtureRun, public ::testing::WithParamInterface<KeyMethod>
{
};

}  // namespace

TEST_P(KeyRun, EscapeClosesTheDialog)
{
    ASSERT_TRUE(Start());
    ASSERT_TRUE(GetParam().press(m_hwndMain, VK_ESCAPE));
    // The exit status is the evidence here: it must be the one the fixture keeps for Escape, not
    // merely some end of the process.
    EXPECT_EQ(WaitExitStatus(), static_cast<DWORD>(KXFIX_ESCAPE_STATUS));
}

// The generator names each case after its method, as in
// Key/KeyRun.EscapeClosesTheDialog/RealInput. googletest accepts only letters, digits and
// underscores in such names, and no duplicates.
INSTANTIATE_TEST_SUITE_P(Key, KeyRun, ::testing::ValuesIn(kKeyMethods),
                         [](const auto& info) { return std::string(info.param.name); });

// The fixture's buttons and their tips, in the order the tips were added.
const std::pair<int, const char*> kButtonTips[] = {{IDC_FIX_COUNT, "打印"}, {IDC_FIX_ASK, "退出"}};

TEST_F(FixtureRun, ReadsTooltipsFromTheProgram)
{
    ASSERT_TRUE(Start());
    const auto tips = ReadTooltips(m_process.Pid());
    // One tooltip window serves both buttons; the assertion also guards tips[0] below.
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0].owner, m_hwndMain);
    // The three times keep the proportions of TTDT_AUTOMATIC: showing lasts ten times the initial
    // delay (200 x 10 = 2000) and the reshow delay is a fifth of it (200 / 5 = 40).
    EXPECT_EQ(tips[0].initialMs, 200);
    EXPECT_EQ(tips[0].autopopMs, 2000);
    EXPECT_EQ(tips[0].reshowMs, 40);
    ASSERT_EQ(tips[0].tools.size(), std::size(kButtonTips));
    for (size_t i = 0; i < std::size(kButtonTips); ++i)
    {
        SCOPED_TRACE(kButtonTips[i].second);
        // With TTF_IDISHWND a tool's id is the window handle of its control, hence the comparison
        // with the button's handle below.
        EXPECT_TRUE(tips[0].tools[i].flags & TTF_IDISHWND);
        EXPECT_EQ(tips[0].tools[i].id, reinterpret_cast<UINT_PTR>(Item(kButtonTips[i].first)));
        EXPECT_EQ(tips[0].tools[i].text, kButtonTips[i].second);
    }
}

// The pointer resting on a button shows its tip: real moves reach the
// program's message loop, which relays them to the tooltip.
TEST_F(FixtureRun, HoverShowsTheButtonsTip)
{
    ASSERT_TRUE(Start());
    // at(0) throws when there is no tooltip window, which fails the test instead of reading past
    // the end.
    HWND hwndTip = FindTooltipWindows(m_process.Pid()).at(0);
    for (const auto& [id, text] : kButtonTips)
    {
        SCOPED_TRACE(text);
        ASSERT_TRUE(MoveMouse(CenterOf(Item(id))));
        // Visibility alone would not do: the same window shows both tips, so the first button's
        // tip might still be up when the pointer reaches the second. The text tells them apart.
        EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(hwndTip) && WindowText(hwndTip) == text; }, kWaitMs))
            << WindowText(hwndTip).value_or("<no answer>");
    }
}

TEST_F(FixtureRun, PixelsAndScreenshotShowTheDialog)
{
    ASSERT_TRUE(Start());
    const COLORREF back = RGB(KXFIX_BACK_R, KXFIX_BACK_G, KXFIX_BACK_B);
    // Painting follows the window's appearance.
    EXPECT_TRUE(WaitUntil([&] { return ReadPixel(m_hwndMain, {3, 3}) == back; }, kWaitMs));

    CScreenImage shot, loaded;
    ASSERT_TRUE(CaptureWindow(m_hwndMain, &shot));
    const std::string png = m_folder.File("shot.png");
    ASSERT_TRUE(shot.SavePng(png));
    ASSERT_TRUE(loaded.LoadPng(png));
    RECT rc = {};
    GetWindowRect(m_hwndMain, &rc);
    // The picture covers the whole window, frame included, so its size is checked against the
    // window rectangle and not the client area.
    EXPECT_EQ(loaded.Width(), rc.right - rc.left);
    EXPECT_EQ(loaded.Height(), rc.bottom - rc.top);
    EXPECT_EQ(loaded.Pixel(3, 3), back);
    // The centre is compared with the image in memory, not with a fixed colour, which shows that
    // saving and loading the PNG kept the pixel whatever is drawn there.
    EXPECT_EQ(loaded.Pixel(loaded.Width() / 2, loaded.Height() / 2), shot.Pixel(shot.Width() / 2, shot.Height() / 2));
}
