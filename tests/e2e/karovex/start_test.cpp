// Start-up of Karovex.exe: the ways it refuses to start, and the window it
// shows when it does.
#include "karovex_run.h"

#include <commctrl.h>

#include "core/exit_codes.h"
#include "res/resource.h"

using namespace uidrv;

namespace
{

struct StartFailure
{
    const char* name;
    const char* library;  // reader library in the folder: "sim", "partial" or "none"
    int init;             // the simulated reader's answer to VXRC_Init
    DWORD status;
    std::vector<std::string> calls;  // the whole call log
};

class StartFailureRun : public KarovexRun, public ::testing::WithParamInterface<StartFailure>
{
protected:
    void UseLibrary(const std::string& library)
    {
        const std::string dll = m_folder.File("VXReadcarder.dll");
        if (library == "none")
        {
            ASSERT_TRUE(DeleteFileA(dll.c_str()));
        }
        if (library == "partial")
        {
            ASSERT_TRUE(CopyFileA((e2e::ModuleDir() + "\\partialreader\\VXReadcarder.dll").c_str(), dll.c_str(),
                                  FALSE));
        }
    }
};

// The process ends by itself with its status, and nothing is ever shown:
// neither the main window nor any message.
TEST_P(StartFailureRun, EndsWithItsStatusAndNoWindow)
{
    const StartFailure& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(UseLibrary(c.library));
    ASSERT_TRUE(Launch(CScenario().Init(c.init).Poll("-2 repeat")));
    EXPECT_FALSE(WatchForVisibleWindow(m_process, kStartMs));
    EXPECT_EQ(WaitExitStatus(), c.status);
    EXPECT_EQ(CallNames(Log()), c.calls);
}

const StartFailure kStartFailures[] = {
    {"ReaderInitFails", "sim", 0, KX_EXIT_READER_INIT, {"VXRC_Init"}},
    {"NoReaderLibrary", "none", 1, KX_EXIT_NO_READER_LIB, {}},
    {"ReaderLibraryWithoutItsCalls", "partial", 1, KX_EXIT_NO_READER_LIB, {}},
};

INSTANTIATE_TEST_SUITE_P(Start, StartFailureRun, ::testing::ValuesIn(kStartFailures),
                         [](const auto& info) { return std::string(info.param.name); });

struct ExpectedControl
{
    int id;
    const char* cls;
    DWORD style;
    DWORD exStyle;
};

constexpr DWORD kButton = 0x5001000B;  // child, visible, tab stop, owner-drawn
constexpr DWORD kLabel = 0x50020000;   // child, visible, group
const ExpectedControl kTemplateOrder[] = {
    {IDC_BTN_PRINT, "Button", kButton, 0},
    {IDC_BTN_SAVE, "Button", kButton, 0},
    {IDC_BTN_QUERY, "Button", kButton, 0},
    {IDC_BTN_EXIT, "Button", kButton, 0},
    {IDC_READER_STATE, "Static", kLabel, WS_EX_TRANSPARENT},
    {IDC_MESSAGE, "Static", kLabel, WS_EX_TRANSPARENT},
    {IDC_NAME, "Static", kLabel, 0},
    {IDC_SEX, "Static", kLabel, 0},
    {IDC_BIRTH_YEAR, "Static", kLabel, 0},
    {IDC_ADDRESS, "Static", kLabel, 0},
    {IDC_ID_NUMBER, "Static", kLabel, 0},
    {IDC_NATION, "Static", kLabel, 0},
    {IDC_BIRTH_MONTH, "Static", kLabel, 0},
    {IDC_ISSUER, "Static", kLabel, 0},
    {IDC_VALIDITY, "Static", kLabel, 0},
    {IDC_BIRTH_DAY, "Static", kLabel, 0},
    {IDC_PHOTO, "Static", kLabel, 0},
};

void ExpectBorderlessAppWindow(HWND hwnd)
{
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE));
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_EXSTYLE));
    EXPECT_TRUE(style & WS_POPUP);
    EXPECT_EQ(style & (WS_CAPTION | WS_THICKFRAME | WS_BORDER | WS_SYSMENU), 0u) << std::hex << style;
    EXPECT_TRUE(exStyle & WS_EX_APPWINDOW) << std::hex << exStyle;
    EXPECT_EQ(WindowText(hwnd), "");
    EXPECT_EQ(GetParent(hwnd), nullptr);
}

// The dialog manager adds WS_EX_NOPARENTNOTIFY to every template control.
void ExpectTemplateControls(HWND hwnd)
{
    const auto controls = ListControls(hwnd);
    ASSERT_EQ(controls.size(), std::size(kTemplateOrder));
    RECT client = {};
    GetClientRect(hwnd, &client);
    for (size_t i = 0; i < controls.size(); ++i)
    {
        const auto& c = controls[i];
        SCOPED_TRACE("control " + std::to_string(i) + ", id " + std::to_string(c.id));
        EXPECT_EQ(c.id, kTemplateOrder[i].id);
        EXPECT_EQ(c.className, kTemplateOrder[i].cls);
        EXPECT_EQ(c.style, kTemplateOrder[i].style) << std::hex << c.style;
        EXPECT_EQ(c.exStyle & ~WS_EX_NOPARENTNOTIFY, kTemplateOrder[i].exStyle) << std::hex << c.exStyle;
        EXPECT_TRUE(c.rect.left >= 0 && c.rect.top >= 0 && c.rect.right <= client.right &&
                    c.rect.bottom <= client.bottom && c.rect.right > c.rect.left && c.rect.bottom > c.rect.top);
    }
}

// The buttons and their tips, in the order the tips are added.
const std::pair<int, const char*> kButtonTips[] = {
    {IDC_BTN_PRINT, "打印"}, {IDC_BTN_SAVE, "保存"}, {IDC_BTN_QUERY, "记录查询"}, {IDC_BTN_EXIT, "退出"}};

// One tooltip control, owned by the dialog, with a tool per button named by
// the button's window, and the delays that the 200 ms automatic delay gives.
void ExpectButtonTooltips(DWORD dwPid, HWND hwndMain)
{
    const auto tips = ReadTooltips(dwPid);
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0].owner, hwndMain);
    EXPECT_EQ(tips[0].initialMs, 200);
    EXPECT_EQ(tips[0].autopopMs, 2000);
    EXPECT_EQ(tips[0].reshowMs, 40);
    ASSERT_EQ(tips[0].tools.size(), std::size(kButtonTips));
    for (size_t i = 0; i < std::size(kButtonTips); ++i)
    {
        SCOPED_TRACE(kButtonTips[i].second);
        EXPECT_TRUE(tips[0].tools[i].flags & TTF_IDISHWND);
        EXPECT_EQ(tips[0].tools[i].id, reinterpret_cast<UINT_PTR>(GetDlgItem(hwndMain, kButtonTips[i].first)));
        EXPECT_EQ(tips[0].tools[i].text, kButtonTips[i].second);
    }
}

}  // namespace

// Every poll answers "nothing to report" (0), which writes nothing: what the
// labels show is what start-up left in them.
TEST_F(KarovexRun, NormalStartShowsTheBorderlessDialogWithItsControls)
{
    ASSERT_TRUE(Start(CScenario().Poll("0 repeat")));
    ExpectBorderlessAppWindow(m_hwndMain);
    ExpectTemplateControls(m_hwndMain);
    ExpectButtonTooltips(m_process.Pid(), m_hwndMain);
    EXPECT_EQ(FocusedWindow(m_hwndMain), Item(IDC_BTN_PRINT));
    // The second poll starts after the first one's answer was acted on.
    ASSERT_TRUE(WaitCalls("VXRC_ReadCard", 2));
    EXPECT_EQ(Label(IDC_READER_STATE), "");
    EXPECT_EQ(Label(IDC_MESSAGE), "");
}

// The pointer resting on a button shows that button's tip.
TEST_F(KarovexRun, HoverOverEachButtonShowsItsTip)
{
    ASSERT_TRUE(Start(CScenario().Poll("0 repeat")));
    const auto tips = FindTooltipWindows(m_process.Pid());
    ASSERT_EQ(tips.size(), 1u);
    for (const auto& [id, text] : kButtonTips)
    {
        SCOPED_TRACE(text);
        ASSERT_TRUE(MoveMouse(CenterOf(Item(id))));
        EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(tips[0]) && WindowText(tips[0]) == text; }, kWaitMs))
            << WindowText(tips[0]).value_or("<no answer>");
    }
}
