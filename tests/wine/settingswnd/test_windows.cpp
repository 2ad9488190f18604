#include "test_windows.h"

#include "res/bridge_messages.h"

BEGIN_MESSAGE_MAP(CHostDlg, CDialogEx)
    ON_MESSAGE(WM_KX_BRIDGE_QUESTION, &CHostDlg::OnBridgeQuestion)
    ON_MESSAGE(WM_KX_BRIDGE_STATE, &CHostDlg::OnBridgeState)
END_MESSAGE_MAP()

void Pump(int nMs, CWnd* pKeys)
{
    const DWORD dwEnd = ::GetTickCount() + static_cast<DWORD>(nMs);
    do
    {
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            if (pKeys && msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST && pKeys->PreTranslateMessage(&msg))
                continue;
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    } while (static_cast<LONG>(::GetTickCount() - dwEnd) < 0);
}

void ClickLikeTheMouse(HWND hControl)
{
    RECT rc;
    ::GetClientRect(hControl, &rc);
    const LPARAM lParam = MAKELPARAM(rc.right / 2, rc.bottom / 2);
    ::PostMessageA(hControl, WM_LBUTTONDOWN, MK_LBUTTON, lParam);
    ::PostMessageA(hControl, WM_LBUTTONUP, 0, lParam);
    Pump(50);
}

void Click(HWND hDlg, int nID)
{
    ::SendMessageA(::GetDlgItem(hDlg, nID), BM_CLICK, 0, 0);
    Pump(20);
}

std::string TextOf(HWND hWnd)
{
    const int cch = ::GetWindowTextLengthA(hWnd);
    std::string text(static_cast<size_t>(cch) + 1, '\0');
    text.resize(static_cast<size_t>(::GetWindowTextA(hWnd, text.data(), cch + 1)));
    return text;
}

std::string ItemText(HWND hDlg, int nID)
{
    return TextOf(::GetDlgItem(hDlg, nID));
}

void CHostDlg::Open()
{
    Create();
    ::SetWindowPos(m_hWnd, nullptr, 200, 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ::ShowWindow(m_hWnd, SW_SHOW);
    ::SetForegroundWindow(m_hWnd);
    ::SetActiveWindow(m_hWnd);
    ::SetFocus(Edit());
    Pump(50);
}

LRESULT CHostDlg::OnBridgeQuestion(WPARAM, LPARAM)
{
    ++m_nQuestionPosts;
    return 0;
}

LRESULT CHostDlg::OnBridgeState(WPARAM, LPARAM)
{
    ++m_nStatePosts;
    return 0;
}
