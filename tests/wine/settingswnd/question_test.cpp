// The origin question: shown without taking the activation or the focus,
// in a corner away from the main window's centre, deaf to the mouse and
// keys for its first second, no default button, the whole origin, one
// answer per question, one question at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "fake_bridge.h"
#include "settingswnd/QuestionDlg.h"
#include "settingswnd/WindowPlace.h"
#include "test_windows.h"
#include "uicapture.h"
#include "uiinput.h"

namespace
{

const char kOrigin[] = "https://desk.example.com";
using Answers = std::vector<std::pair<std::string, bool>>;

POINT CentreOf(HWND hWnd)
{
    RECT rc;
    ::GetWindowRect(hWnd, &rc);
    return {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

// The left button as the operator presses or lets it go: real input, to
// whatever window is under the pointer.
void MouseButton(bool bDown)
{
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = bDown ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
    ::SendInput(1, &in, sizeof in);
}

// A key as the button would get it, were it focused (it never is: only a
// message posted to it brings one).
void PostKey(HWND hWnd, WPARAM vk, bool bDown)
{
    ::PostMessageA(hWnd, bDown ? WM_KEYDOWN : WM_KEYUP, vk, bDown ? 0x00390001 : 0xC0390001);
}

class QuestionDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_host.Open();
        m_pDlg = std::make_unique<CQuestionDlg>(&m_host, m_bridge);
    }

    // The bridge posts its message; the host passes it on, as the main window does.
    HWND Ask(const std::string& origin)
    {
        m_bridge.m_questions.push_back(origin);
        m_pDlg->OnQuestionPosted();
        Pump(50);
        return m_pDlg->m_hWnd;
    }

    // Past the buttons' first second.
    static void WaitArmed() { Pump(CQuestionDlg::kArmDelayMs + 150); }

    HWND AskArmed(const std::string& origin)
    {
        const HWND hDlg = Ask(origin);
        WaitArmed();
        return hDlg;
    }

    CFakeBridge m_bridge;
    CHostDlg m_host;
    std::unique_ptr<CQuestionDlg> m_pDlg;
};

TEST_F(QuestionDlgTest, ShowsWithoutTakingTheActivationOrTheFocus)
{
    // The operator types in another program's window (the web page that
    // asks), not in the main window that owns the question.
    CHostDlg page;
    page.Open();
    ASSERT_EQ(::GetActiveWindow(), page.m_hWnd);
    ASSERT_EQ(::GetFocus(), page.Edit());
    const HWND hDlg = AskArmed(kOrigin);
    ASSERT_TRUE(hDlg);
    EXPECT_TRUE(::IsWindowVisible(hDlg));
    EXPECT_TRUE(::GetWindowLongPtrA(hDlg, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(::GetWindow(hDlg, GW_OWNER), m_host.m_hWnd);
    EXPECT_EQ(::GetActiveWindow(), page.m_hWnd);
    EXPECT_EQ(::GetForegroundWindow(), page.m_hWnd);
    EXPECT_EQ(::GetFocus(), page.Edit());

    // Pressed and released with the mouse, the button answers, and the
    // activation and the focus stay where they were throughout.
    const HWND hAllow = ::GetDlgItem(hDlg, IDC_ASK_ALLOW);
    RECT rc;
    ::GetClientRect(hAllow, &rc);
    const LPARAM lParam = MAKELPARAM(rc.right / 2, rc.bottom / 2);
    ::PostMessageA(hAllow, WM_LBUTTONDOWN, MK_LBUTTON, lParam);
    Pump(30);
    EXPECT_EQ(::GetActiveWindow(), page.m_hWnd);
    EXPECT_EQ(::GetFocus(), page.Edit());
    EXPECT_TRUE(m_bridge.m_vecAnswers.empty());  // a press alone does not answer
    ::PostMessageA(hAllow, WM_LBUTTONUP, 0, lParam);
    Pump(30);
    EXPECT_FALSE(::IsWindow(hDlg));
    EXPECT_EQ(::GetActiveWindow(), page.m_hWnd);
    EXPECT_EQ(::GetFocus(), page.Edit());
    EXPECT_EQ(m_bridge.m_vecAnswers, (std::vector<std::pair<std::string, bool>>{{kOrigin, true}}));
}

TEST_F(QuestionDlgTest, HasNoDefaultButtonAndNeitherEnterNorEscapeAnswers)
{
    const HWND hDlg = AskArmed(kOrigin);
    for (HWND hChild = ::GetWindow(hDlg, GW_CHILD); hChild; hChild = ::GetWindow(hChild, GW_HWNDNEXT))
    {
        const LONG_PTR style = ::GetWindowLongPtrA(hChild, GWL_STYLE);
        EXPECT_NE(style & BS_TYPEMASK, BS_DEFPUSHBUTTON) << "control " << ::GetDlgCtrlID(hChild);
    }
    const LRESULT defId = ::SendMessageA(hDlg, DM_GETDEFID, 0, 0);
    if (HIWORD(defId) == DC_HASDEFID)
    {
        EXPECT_NE(LOWORD(defId), IDC_ASK_ALLOW);
        EXPECT_NE(LOWORD(defId), IDC_ASK_DENY);
    }
    // Keys that reach it anyhow, and the commands the dialog manager makes of them.
    for (const WPARAM vk : {WPARAM(VK_RETURN), WPARAM(VK_ESCAPE), WPARAM(VK_SPACE)})
    {
        MSG msg{hDlg, WM_KEYDOWN, vk, 0x00010001, 0, {}};
        m_pDlg->PreTranslateMessage(&msg);
    }
    ::SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    ::SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    Pump(30);
    EXPECT_TRUE(::IsWindow(hDlg));
    EXPECT_TRUE(m_bridge.m_vecAnswers.empty());
}

TEST_F(QuestionDlgTest, ShowsTheWholeOriginOnLinesThatFit)
{
    const std::string long_label(63, 'a');
    const std::string origins[] = {
        kOrigin,
        "http://192.168.1.20:8080",
        "https://xn--fiqs8s.xn--55qx5d.example:8443",
        "https://" + long_label + "." + long_label + "." + long_label + ".example.com:65535",
    };
    for (const std::string& origin : origins)
    {
        SCOPED_TRACE(origin);
        const HWND hDlg = AskArmed(origin);
        ASSERT_TRUE(hDlg);
        const HWND hText = ::GetDlgItem(hDlg, IDC_ASK_TEXT);
        std::string shown = TextOf(hText);
        std::string joined = shown;
        joined.erase(std::remove_if(joined.begin(), joined.end(), [](char c) { return c == '\r' || c == '\n'; }),
                     joined.end());
        EXPECT_NE(joined.find(origin), std::string::npos) << shown;

        // Each line fits the text's width, all lines its height, and the
        // buttons come after it, inside the window.
        RECT rcText, rcClient;
        ::GetClientRect(hText, &rcText);
        ::GetClientRect(hDlg, &rcClient);
        CClientDC dc(hText);
        CSelectGuard font(dc, reinterpret_cast<HGDIOBJ>(::SendMessageA(hText, WM_GETFONT, 0, 0)));
        TEXTMETRICA tm{};
        ::GetTextMetricsA(dc, &tm);
        int nLines = 0;
        for (size_t pos = 0; pos <= shown.size(); ++nLines)
        {
            const size_t end = std::min(shown.find("\r\n", pos), shown.size());
            SIZE size{};
            ::GetTextExtentPoint32A(dc, shown.c_str() + pos, static_cast<int>(end - pos), &size);
            EXPECT_LE(size.cx, rcText.right) << shown.substr(pos, end - pos);
            pos = end + 2;
        }
        EXPECT_LE(nLines * tm.tmHeight, rcText.bottom);
        RECT rcTextInDlg, rcButton;
        ::GetWindowRect(hText, &rcTextInDlg);
        ::MapWindowPoints(nullptr, hDlg, reinterpret_cast<POINT*>(&rcTextInDlg), 2);
        for (int nID : {IDC_ASK_ALLOW, IDC_ASK_DENY})
        {
            ::GetWindowRect(::GetDlgItem(hDlg, nID), &rcButton);
            ::MapWindowPoints(nullptr, hDlg, reinterpret_cast<POINT*>(&rcButton), 2);
            EXPECT_GE(rcButton.top, rcTextInDlg.bottom);
            EXPECT_LE(rcButton.bottom, rcClient.bottom);
        }
        ClickLikeTheMouse(::GetDlgItem(hDlg, IDC_ASK_DENY));
    }
}

TEST_F(QuestionDlgTest, EachButtonAnswersOnce)
{
    const struct
    {
        int nID;
        bool bAllow;
    } buttons[] = {{IDC_ASK_ALLOW, true}, {IDC_ASK_DENY, false}};
    for (const auto& b : buttons)
    {
        SCOPED_TRACE(b.nID);
        m_bridge.m_vecAnswers.clear();
        m_host.m_nQuestionPosts = 0;
        const HWND hDlg = AskArmed(kOrigin);
        const HWND hButton = ::GetDlgItem(hDlg, b.nID);
        // A double click: the second press and release are queued already
        // when the first answers.
        RECT rc;
        ::GetClientRect(hButton, &rc);
        const LPARAM lParam = MAKELPARAM(rc.right / 2, rc.bottom / 2);
        for (UINT message : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP})
            ::PostMessageA(hButton, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, lParam);
        Pump(50);
        EXPECT_FALSE(::IsWindow(hDlg));
        EXPECT_EQ(m_bridge.m_vecAnswers, (std::vector<std::pair<std::string, bool>>{{kOrigin, b.bAllow}}));
        EXPECT_EQ(m_host.m_nQuestionPosts, 1);  // the main window looks for the next question
    }
}

TEST_F(QuestionDlgTest, OneQuestionAtATimeAndTheNextAfterTheAnswer)
{
    m_bridge.m_questions = {kOrigin, "https://second.example.com"};
    m_pDlg->OnQuestionPosted();
    m_pDlg->OnQuestionPosted();  // the bridge posted twice
    WaitArmed();
    EXPECT_EQ(m_bridge.m_nQuestionsTaken, 1);
    EXPECT_EQ(m_pDlg->Origin(), kOrigin);
    const HWND hFirst = m_pDlg->m_hWnd;

    ClickLikeTheMouse(::GetDlgItem(hFirst, IDC_ASK_DENY));
    EXPECT_EQ(m_host.m_nQuestionPosts, 1);
    m_pDlg->OnQuestionPosted();  // as the main window does on that message
    WaitArmed();
    EXPECT_EQ(m_pDlg->Origin(), "https://second.example.com");
    EXPECT_TRUE(::IsWindowVisible(m_pDlg->m_hWnd));

    // No question left: a message finds nothing and shows nothing.
    ClickLikeTheMouse(::GetDlgItem(m_pDlg->m_hWnd, IDC_ASK_ALLOW));
    m_pDlg->OnQuestionPosted();
    EXPECT_EQ(m_pDlg->m_hWnd, nullptr);
    EXPECT_EQ(m_bridge.m_vecAnswers,
              (std::vector<std::pair<std::string, bool>>{{kOrigin, false}, {"https://second.example.com", true}}));
}

TEST_F(QuestionDlgTest, NoneIsShownWhileAPolicyHasTheOrigins)
{
    m_bridge.m_locks.bOrigins = true;
    EXPECT_EQ(Ask(kOrigin), nullptr);
    EXPECT_EQ(m_bridge.m_nQuestionsTaken, 0);  // left with the bridge, which lists it
}

// A page lures a click (or a double click) where the question appears, a
// moment after its first request: a real click 50 ms after the window
// appears answers nothing, and the buttons look inactive until their first
// second is over; then a click answers.
TEST_F(QuestionDlgTest, TakesNoClickDuringItsFirstSecondAndLooksInactiveMeanwhile)
{
    m_bridge.m_questions.push_back(kOrigin);
    m_pDlg->OnQuestionPosted();
    const DWORD dwShown = ::GetTickCount();
    const HWND hDlg = m_pDlg->m_hWnd;
    ASSERT_TRUE(hDlg);
    const HWND hAllow = ::GetDlgItem(hDlg, IDC_ASK_ALLOW);
    EXPECT_FALSE(::IsWindowEnabled(hAllow));
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(hDlg, IDC_ASK_DENY)));
    ASSERT_TRUE(uidrv::MoveMouse(CentreOf(hAllow)));
    Pump(static_cast<int>(50 - std::min<DWORD>(50, ::GetTickCount() - dwShown)));
    for (bool bDown : {true, false, true, false})  // a double click
        MouseButton(bDown);
    Pump(100);
    ASSERT_LT(::GetTickCount() - dwShown, CQuestionDlg::kArmDelayMs / 2);  // the clicks came early
    EXPECT_TRUE(::IsWindow(hDlg));
    EXPECT_TRUE(m_bridge.m_vecAnswers.empty());

    WaitArmed();
    EXPECT_TRUE(m_bridge.m_vecAnswers.empty());  // nor were they kept for later
    EXPECT_TRUE(::IsWindowEnabled(hAllow));
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(hDlg, IDC_ASK_DENY)));
    ASSERT_TRUE(uidrv::MouseClickAt(CentreOf(hAllow)));
    Pump(100);
    EXPECT_FALSE(::IsWindow(hDlg));
    EXPECT_EQ(m_bridge.m_vecAnswers, (Answers{{kOrigin, true}}));
}

// A press held from before the window appeared, or from its first second,
// and let go over a button once the buttons take clicks: nothing. The
// buttons take the next click.
TEST_F(QuestionDlgTest, APressBegunBeforeTheButtonsTookClicksIsIgnoredWhenLetGo)
{
    for (const bool bBeforeShown : {true, false})
    {
        SCOPED_TRACE(bBeforeShown ? "pressed before it appeared" : "pressed in its first second");
        m_bridge.m_vecAnswers.clear();
        if (bBeforeShown)
        {
            RECT rcHost;
            ::GetWindowRect(m_host.m_hWnd, &rcHost);
            ASSERT_TRUE(uidrv::MoveMouse({rcHost.right - 20, rcHost.bottom - 20}));
            MouseButton(true);
            Pump(30);
        }
        const HWND hDlg = Ask(kOrigin);
        ASSERT_TRUE(hDlg);
        const HWND hDeny = ::GetDlgItem(hDlg, IDC_ASK_DENY);
        ASSERT_TRUE(uidrv::MoveMouse(CentreOf(hDeny)));  // held, moved over the button
        if (!bBeforeShown)
            MouseButton(true);
        WaitArmed();
        MouseButton(false);
        Pump(100);
        EXPECT_TRUE(::IsWindow(hDlg));
        EXPECT_TRUE(m_bridge.m_vecAnswers.empty());
        ASSERT_TRUE(uidrv::MouseClickAt(CentreOf(hDeny)));
        Pump(100);
        EXPECT_FALSE(::IsWindow(hDlg));
        EXPECT_EQ(m_bridge.m_vecAnswers, (Answers{{kOrigin, false}}));
    }
}

// The window never has the focus, so only a key posted to a button reaches
// it: in the first second Space answers nothing, nor does a Space pressed
// then and let go (or still repeating) after it; a Space pressed later does,
// as on any button.
TEST_F(QuestionDlgTest, TakesNoKeyDuringItsFirstSecond)
{
    const HWND hDlg = Ask(kOrigin);
    const HWND hAllow = ::GetDlgItem(hDlg, IDC_ASK_ALLOW);
    for (const bool bDown : {true, false, true})
        PostKey(hAllow, VK_SPACE, bDown);
    Pump(50);
    EXPECT_TRUE(m_bridge.m_vecAnswers.empty());
    WaitArmed();
    ::PostMessageA(hAllow, WM_KEYDOWN, VK_SPACE, 0x40390001);  // held: the key repeats
    PostKey(hAllow, VK_SPACE, false);
    Pump(50);
    EXPECT_TRUE(::IsWindow(hDlg));
    EXPECT_TRUE(m_bridge.m_vecAnswers.empty());

    for (const bool bDown : {true, false})
        PostKey(hAllow, VK_SPACE, bDown);
    Pump(50);
    EXPECT_FALSE(::IsWindow(hDlg));
    EXPECT_EQ(m_bridge.m_vecAnswers, (Answers{{kOrigin, true}}));
}

// Where the operator is not already clicking: in a corner of the work area
// of the main window's screen, never over the main window's centre nor
// under the pointer.
TEST_F(QuestionDlgTest, AppearsInACornerOfTheWorkAreaAwayFromTheMainWindowsCentre)
{
    MONITORINFO info{};
    info.cbSize = sizeof info;
    ::GetMonitorInfoA(::MonitorFromWindow(m_host.m_hWnd, MONITOR_DEFAULTTONEAREST), &info);
    const RECT& wa = info.rcWork;
    RECT rcHost;
    ::GetWindowRect(m_host.m_hWnd, &rcHost);
    const SIZE host{rcHost.right - rcHost.left, rcHost.bottom - rcHost.top};
    const struct
    {
        const char* pszCase;
        POINT ptHostCentre;
        bool bBottomRight;
    } cases[] = {{"the main window where it opens", CentreOf(m_host.m_hWnd), true},
                 {"the main window's centre in the bottom right corner", {wa.right - 40, wa.bottom - 30}, false},
                 {"the main window's centre in the bottom left corner", {wa.left + 40, wa.bottom - 30}, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszCase);
        ::SetWindowPos(m_host.m_hWnd, nullptr, c.ptHostCentre.x - host.cx / 2, c.ptHostCentre.y - host.cy / 2, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        const POINT ptCentre = CentreOf(m_host.m_hWnd);
        ASSERT_TRUE(uidrv::MoveMouse(ptCentre));  // the operator clicks on the main window
        const HWND hDlg = Ask(kOrigin);
        ASSERT_TRUE(hDlg);
        RECT rc;
        ::GetWindowRect(hDlg, &rc);
        EXPECT_TRUE(rc.left >= wa.left && rc.top >= wa.top && rc.right <= wa.right && rc.bottom <= wa.bottom);
        EXPECT_FALSE(::PtInRect(&rc, ptCentre));
        // At a corner: within a small margin of two of the work area's edges.
        const bool bRight = wa.right - rc.right <= 16, bLeft = rc.left - wa.left <= 16;
        const bool bBottom = wa.bottom - rc.bottom <= 16, bTop = rc.top - wa.top <= 16;
        EXPECT_TRUE((bRight || bLeft) && (bBottom || bTop));
        EXPECT_EQ(bRight && bBottom, c.bBottomRight);
        ::DestroyWindow(hDlg);
        m_bridge.Answer(kOrigin, false);
    }
}

// The corner chosen, as a table: the work area 0..400 square, the window
// 300 x 150 (12 pixels from the edges) unless said.
TEST(CornerRect, TheFirstCornerThatCoversNoPointAndNeverTheFirstPointWhileOneCan)
{
    const RECT wa{0, 0, 400, 400};
    const POINT br{88, 238}, bl{12, 238}, tr{88, 12}, tl{12, 12};
    const struct
    {
        const char* pszCase;
        std::vector<POINT> avoid;
        POINT expected;
        SIZE size;
    } cases[] = {
        {"nothing to avoid", {}, br, {300, 150}},
        {"the centre bottom right", {{380, 380}}, bl, {300, 150}},
        {"the centre bottom right, the pointer bottom left", {{380, 380}, {20, 380}}, tr, {300, 150}},
        {"the centre along the bottom, the pointer top right", {{200, 300}, {350, 100}}, tl, {300, 150}},
        {"no corner avoids both: the centre is avoided", {{200, 300}, {200, 100}}, tr, {300, 150}},
        {"the centre under every corner", {{200, 200}}, {88, 88}, {300, 300}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszCase);
        const RECT rc = CornerRect(wa, c.size, c.avoid.data(), static_cast<int>(c.avoid.size()));
        EXPECT_EQ(rc.left, c.expected.x);
        EXPECT_EQ(rc.top, c.expected.y);
        EXPECT_EQ(rc.right - rc.left, c.size.cx);
        EXPECT_EQ(rc.bottom - rc.top, c.size.cy);
    }
}

// For looking at by eye (KX_SHOT_DIR, a Windows folder): the whole screen,
// a window of the main window's size in its middle, the question in its
// first second (greyed) and after it.
TEST_F(QuestionDlgTest, Screenshots)
{
    const char* pszDir = std::getenv("KX_SHOT_DIR");
    if (!pszDir || !*pszDir)
        GTEST_SKIP() << "KX_SHOT_DIR not set";
    ::SetWindowTextA(m_host.m_hWnd, "Karovex");
    ::SetWindowPos(m_host.m_hWnd, nullptr, 0, 0, 790, 660, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterOverOwner(m_host.m_hWnd, nullptr);
    ASSERT_TRUE(uidrv::MoveMouse(CentreOf(m_host.m_hWnd)));
    const HWND hDlg = Ask("https://registration.hospital-example.org");
    ASSERT_TRUE(hDlg);
    for (const char* pszName : {"question-first-second", "question-ready"})
    {
        if (pszName != std::string("question-first-second"))
            WaitArmed();
        ::RedrawWindow(hDlg, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        Pump(100);
        uidrv::CScreenImage screen, window;
        ASSERT_TRUE(uidrv::CaptureScreen(&screen));
        ASSERT_TRUE(uidrv::CaptureWindow(hDlg, &window));
        EXPECT_TRUE(screen.SavePng(std::string(pszDir) + "\\" + pszName + ".png"));
        EXPECT_TRUE(window.SavePng(std::string(pszDir) + "\\" + pszName + "-window.png"));
    }
}

}  // namespace
