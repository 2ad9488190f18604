#include "settingswnd/NoFocusButton.h"

BEGIN_MESSAGE_MAP(CNoFocusButton, CWnd)
    ON_MESSAGE(WM_LBUTTONDOWN, &CNoFocusButton::OnLButtonDown)
    ON_MESSAGE(WM_LBUTTONDBLCLK, &CNoFocusButton::OnLButtonDown)
    ON_MESSAGE(WM_MOUSEMOVE, &CNoFocusButton::OnMouseMove)
    ON_MESSAGE(WM_LBUTTONUP, &CNoFocusButton::OnLButtonUp)
    ON_MESSAGE(WM_CAPTURECHANGED, &CNoFocusButton::OnCaptureChanged)
END_MESSAGE_MAP()

// The button's own press, without its SetFocus: the pushed look while the
// mouse is held over it, the click when it is let go there.
LRESULT CNoFocusButton::OnLButtonDown(WPARAM, LPARAM)
{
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

LRESULT CNoFocusButton::OnLButtonUp(WPARAM, LPARAM lParam)
{
    if (!m_bPressed)
        return Default();
    m_bPressed = false;
    const bool bClicked = IsInside(lParam);
    SendMessage(BM_SETSTATE, FALSE);
    ::ReleaseCapture();
    // Last: the parent may destroy this button as it answers.
    if (bClicked)
        ::SendMessageA(GetParent(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), BN_CLICKED),
                       reinterpret_cast<LPARAM>(m_hWnd));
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

bool CNoFocusButton::IsInside(LPARAM lParam) const
{
    RECT rc;
    GetClientRect(&rc);
    const POINT pt{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    return ::PtInRect(&rc, pt) != FALSE;
}
