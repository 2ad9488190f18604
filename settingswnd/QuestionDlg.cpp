#include "settingswnd/QuestionDlg.h"

#include "settingswnd/WindowPlace.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/texts.h"
#include "res/bridge_messages.h"

BEGIN_MESSAGE_MAP(CQuestionDlg, CDialogEx)
    ON_BN_CLICKED(IDC_ASK_ALLOW, &CQuestionDlg::OnBnClickedAllow)
    ON_BN_CLICKED(IDC_ASK_DENY, &CQuestionDlg::OnBnClickedDeny)
    ON_MESSAGE(WM_TIMER, &CQuestionDlg::OnTimer)
END_MESSAGE_MAP()

namespace
{

constexpr UINT_PTR kArmTimer = 1;

// Lines of text that each fit cxMax with the context's font. An origin has
// no spaces and may be longer than a line: it is broken between any two
// characters rather than cut; a space is preferred where there is one.
std::vector<std::wstring> WrapText(HDC hDC, const std::wstring& text, int cxMax)
{
    std::vector<std::wstring> lines;
    size_t pos = 0;
    while (pos < text.size())
    {
        const size_t cchRest = text.size() - pos;
        INT nFit = 0;
        SIZE size{};
        ::GetTextExtentExPointW(hDC, text.c_str() + pos, static_cast<int>(cchRest), cxMax, &nFit, nullptr, &size);
        size_t cchLine = std::max<size_t>(1, static_cast<size_t>(std::max(nFit, 0)));  // always onwards
        if (cchLine < cchRest)
        {
            const size_t nSpace = text.rfind(L' ', pos + cchLine);
            if (nSpace != std::wstring::npos && nSpace > pos)
                cchLine = nSpace - pos + 1;
        }
        std::wstring line = text.substr(pos, cchLine);
        while (!line.empty() && line.back() == L' ')
            line.pop_back();
        lines.push_back(std::move(line));
        pos += cchLine;
    }
    return lines;
}

}  // namespace

CQuestionDlg::CQuestionDlg(CWnd* pOwner, IBridgeControl& bridge)
    : CDialogEx(IDD, pOwner), m_pOwner(pOwner), m_bridge(bridge)
{
}

// While a policy has the origins, 允许 could change nothing: no question
// is shown (the bridge lists the origins for the settings window).
void CQuestionDlg::OnQuestionPosted()
{
    if (m_hWnd || m_bridge.Locks().bOrigins)
        return;
    std::optional<std::string> origin = m_bridge.NextQuestion();
    if (!origin)
        return;
    m_origin = std::move(*origin);
    if (!Create())
    {
        m_origin.clear();  // left unanswered: the web page is refused for now
        return;
    }
    ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
    ::SetTimer(m_hWnd, kArmTimer, kArmDelayMs, nullptr);
}

// The buttons' first second is counted from the window's appearance; the
// timer is its own (the buttons are armed once, then it stops).
LRESULT CQuestionDlg::OnTimer(WPARAM wParam, LPARAM)
{
    if (wParam != kArmTimer)
        return Default();
    ::KillTimer(m_hWnd, kArmTimer);
    m_btnAllow.Arm();
    m_btnDeny.Arm();
    return 0;
}

// FALSE: the dialog manager must not put the focus on a control, which
// would activate this window.
BOOL CQuestionDlg::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    m_btnAllow.SubclassDlgItem(IDC_ASK_ALLOW, this);
    m_btnDeny.SubclassDlgItem(IDC_ASK_DENY, this);
    SetWindowText(kTxtAskTitle);
    ::SetDlgItemTextA(m_hWnd, IDC_ASK_ALLOW, kTxtAskAllow);
    ::SetDlgItemTextA(m_hWnd, IDC_ASK_DENY, kTxtAskDeny);
    FitText();
    PlaceInCorner(m_hWnd, m_pOwner ? m_pOwner->m_hWnd : nullptr);
    return FALSE;
}

void CQuestionDlg::FitText()
{
    const HWND hText = GetDlgItem(IDC_ASK_TEXT);
    const CString strOrigin = AfxUtf8ToAnsi(m_origin);
    std::vector<char> question(std::strlen(kTxtAskText) + std::strlen(strOrigin) + 1);
    std::snprintf(question.data(), question.size(), kTxtAskText, static_cast<const char*>(strOrigin));
    std::wstring wide;
    AfxAnsiToWide(CString(question.data()), wide);

    RECT rcText;
    ::GetClientRect(hText, &rcText);
    CClientDC dc(hText);
    CSelectGuard font(dc, reinterpret_cast<HGDIOBJ>(::SendMessageA(hText, WM_GETFONT, 0, 0)));
    TEXTMETRICW tm{};
    ::GetTextMetricsW(dc, &tm);
    const std::vector<std::wstring> lines = WrapText(dc, wide, rcText.right);
    std::wstring text;
    for (const std::wstring& line : lines)
        text += (text.empty() ? L"" : L"\r\n") + line;
    ::SetWindowTextW(hText, text.c_str());

    // The buttons and the window's bottom edge move with the text's height.
    const int dy = static_cast<int>(lines.size()) * tm.tmHeight - rcText.bottom;
    RECT rc;
    ::GetWindowRect(hText, &rc);
    ::SetWindowPos(hText, nullptr, 0, 0, rc.right - rc.left, rc.bottom - rc.top + dy,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    for (int nID : {IDC_ASK_ALLOW, IDC_ASK_DENY})
    {
        const HWND hButton = GetDlgItem(nID);
        ::GetWindowRect(hButton, &rc);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rc), 2);
        ::SetWindowPos(hButton, nullptr, rc.left, rc.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    GetWindowRect(&rc);
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, rc.right - rc.left, rc.bottom - rc.top + dy,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CQuestionDlg::OnBnClickedAllow()
{
    AnswerAndClose(true);
}

void CQuestionDlg::OnBnClickedDeny()
{
    AnswerAndClose(false);
}

// The window goes before the bridge hears the answer, so that a second
// click that is already queued finds no button to answer again.
void CQuestionDlg::AnswerAndClose(bool bAllow)
{
    if (m_origin.empty())
        return;
    const std::string origin = std::move(m_origin);
    m_origin.clear();
    ::DestroyWindow(m_hWnd);
    m_bridge.Answer(origin, bAllow);
    if (m_pOwner && m_pOwner->m_hWnd)
        ::PostMessageA(m_pOwner->m_hWnd, WM_KX_BRIDGE_QUESTION, 0, 0);
}
