#include "settingswnd/NoFocusButton.h"

BEGIN_MESSAGE_MAP(CNoFocusButton, CWnd)
    ON_MESSAGE(WM_LBUTTONDOWN, &CNoFocusButton::OnLButtonDown)
    ON_MESSAGE(WM_LBUTTONDBLCLK, &CNoFocusButton::OnLButtonDown)
    ON_MESSAGE(WM_MOUSEMOVE, &CNoFocusButton::OnMouseMove)
    ON_MESSAGE(WM_LBUTTONUP, &CNoFocusButton::OnLButtonUp)
    ON_MESSAGE(WM_CAPTURECHANGED, &CNoFocusButton::OnCaptureChanged)
    ON_MESSAGE(WM_KEYDOWN, &CNoFocusButton::OnKeyDown)
    ON_MESSAGE(WM_KEYUP, &CNoFocusButton::OnKeyUp)
END_MESSAGE_MAP()

void CNoFocusButton::PreSubclassWindow()
{
    m_bArmed = m_bPressed = m_bKeyPressed = false;
}

void CNoFocusButton::Arm()
{
    m_bArmed = true;
    ::EnableWindow(m_hWnd, TRUE);
}

// The button's own press, without its SetFocus: the pushed look while the
// mouse is held over it, the click when it is let go there. Unarmed, the
// press is swallowed whole (posted messages reach a disabled button too).
LRESULT CNoFocusButton::OnLButtonDown(WPARAM, LPARAM)
{
    if (!m_bArmed)
        return 0;
    ::SetCapture(m_hWnd);
    m_bPressed = true;
    SendMessage(BM_SETSTATE, TRUE);
    return 0;
}

LRESULT CNoFocusButton::OnMouseMove(WPARAM, LPARAM lParam)
{
    if (m_bPressed)
        SendMessage(BM_SETSTATE, IsInside(lParam));
    return Default();
}

// A release whose press this button did not take (it began before the
// button was armed, or elsewhere) does nothing.
LRESULT CNoFocusButton::OnLButtonUp(WPARAM, LPARAM lParam)
{
    if (!m_bPressed)
        return 0;
    m_bPressed = false;
    const bool bClicked = IsInside(lParam);
    SendMessage(BM_SETSTATE, FALSE);
    ::ReleaseCapture();
    if (bClicked)
        Clicked();
    return 0;
}

LRESULT CNoFocusButton::OnCaptureChanged(WPARAM, LPARAM)
{
    if (m_bPressed)
    {
        m_bPressed = false;
        SendMessage(BM_SETSTATE, FALSE);
    }
    return Default();
}

// Space, as a button takes it, only when pressed after the button was armed:
// a key held since earlier repeats with its previous-state bit (30) set.
LRESULT CNoFocusButton::OnKeyDown(WPARAM wParam, LPARAM lParam)
{
    if (m_bArmed && wParam == VK_SPACE && !(lParam & (1 << 30)) && !m_bPressed)
    {
        m_bKeyPressed = true;
        SendMessage(BM_SETSTATE, TRUE);
    }
    return 0;
}

LRESULT CNoFocusButton::OnKeyUp(WPARAM wParam, LPARAM)
{
    if (wParam != VK_SPACE || !m_bKeyPressed)
        return 0;
    m_bKeyPressed = false;
    SendMessage(BM_SETSTATE, FALSE);
    Clicked();
    return 0;
}

// Last: the parent may destroy this button as it answers.
void CNoFocusButton::Clicked()
{
    ::SendMessageA(GetParent(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), BN_CLICKED), reinterpret_cast<LPARAM>(m_hWnd));
}

bool CNoFocusButton::IsInside(LPARAM lParam) const
{
    RECT rc;
    GetClientRect(&rc);
    const POINT pt{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    return ::PtInRect(&rc, pt) != FALSE;
}
