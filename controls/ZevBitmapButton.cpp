#include "controls/ZevBitmapButton.h"

BEGIN_MESSAGE_MAP(CZevBitmapButton, CBitmapButton)
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
END_MESSAGE_MAP()

void CZevBitmapButton::PreSubclassWindow()
{
    CBitmapButton::PreSubclassWindow();
    // The face is ours to draw. The button type is a number, not a set of
    // flags: OR-ed into a radio button's type it would make another type.
    ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
}

void CZevBitmapButton::OnMouseMove(UINT nFlags, CPoint point)
{
    if (!m_bHover)
    {
        // One leave request per entry; later moves inside ask for nothing.
        TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, m_hWnd, 0};
        ::TrackMouseEvent(&tme);
        m_bHover = TRUE;
        InvalidateRect(nullptr, FALSE);
    }
    CBitmapButton::OnMouseMove(nFlags, point);
}

void CZevBitmapButton::OnMouseLeave()
{
    m_bHover = FALSE;
    InvalidateRect(nullptr, FALSE);
    CBitmapButton::OnMouseLeave();
}

// Pressed wins over disabled, disabled over hovering; an empty slot falls
// through to the next. The focus state is not looked at.
const CBitmap& CZevBitmapButton::ChooseImage(UINT nItemState) const
{
    if ((nItemState & ODS_SELECTED) && m_bitmapSel.GetSafeHandle())
        return m_bitmapSel;
    if ((nItemState & ODS_DISABLED) && m_bitmapDisabled.GetSafeHandle())
        return m_bitmapDisabled;
    if (m_bHover && m_bitmapFocus.GetSafeHandle())
        return m_bitmapFocus;
    return m_bitmap;
}
