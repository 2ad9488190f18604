// The origin question: shown without taking the activation or the focus,
// no default button, the whole origin, one answer per question, one
// question at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "fake_bridge.h"
#include "settingswnd/QuestionDlg.h"
#include "test_windows.h"

namespace
{

const char kOrigin[] = "https://desk.example.com";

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
    const HWND hDlg = Ask(kOrigin);
    ASSERT_TRUE(hDlg);
    EXPECT_TRUE(::IsWindowVisible(hDlg));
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
    const HWND hDlg = Ask(kOrigin);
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
        const HWND hDlg = Ask(origin);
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
        const HWND hDlg = Ask(kOrigin);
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
    Pump(30);
    EXPECT_EQ(m_bridge.m_nQuestionsTaken, 1);
    EXPECT_EQ(m_pDlg->Origin(), kOrigin);
    const HWND hFirst = m_pDlg->m_hWnd;

    ClickLikeTheMouse(::GetDlgItem(hFirst, IDC_ASK_DENY));
    EXPECT_EQ(m_host.m_nQuestionPosts, 1);
    m_pDlg->OnQuestionPosted();  // as the main window does on that message
    Pump(30);
    EXPECT_EQ(m_pDlg->Origin(), "https://second.example.com");
    EXPECT_TRUE(::IsWindowVisible(m_pDlg->m_hWnd));

    // No question left: a message finds nothing and shows nothing.
    ClickLikeTheMouse(::GetDlgItem(m_pDlg->m_hWnd, IDC_ASK_ALLOW));
    m_pDlg->OnQuestionPosted();
    EXPECT_EQ(m_pDlg->m_hWnd, nullptr);
    EXPECT_EQ(m_bridge.m_vecAnswers,
              (std::vector<std::pair<std::string, bool>>{{kOrigin, false}, {"https://second.example.com", true}}));
}

}  // namespace
