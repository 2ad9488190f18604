#include "controls/TransparentStatic.h"

BEGIN_MESSAGE_MAP(CTransparentStatic, CStatic)
    ON_MESSAGE(WM_SETTEXT, &CTransparentStatic::OnSetText)
    ON_WM_CTLCOLOR_REFLECT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

namespace
{

// True while hWnd's own WM_PAINT handler runs further up this thread's
// message frames.
bool IsPainting(HWND hWnd)
{
    for (const CWndMsgFrame* pFrame = CWndMsgFrame::Current(); pFrame; pFrame = pFrame->m_pPrev)
        if (pFrame->m_message == WM_PAINT && pFrame->m_pWnd && pFrame->m_pWnd->m_hWnd == hWnd)
            return true;
    return false;
}

}  // namespace

CTransparentStatic& CTransparentStatic::SetText(const CString& strText)
{
    if (IsWindow())
        SetWindowText(strText);
    return *this;
}

CTransparentStatic& CTransparentStatic::SetTextFont(int nSize, const CString& strFaceName)
{
    // The static never keeps the font just deleted: a font that cannot be
    // made is handed over as null, the system font.
    m_font.CreatePointFont(7 * nSize, strFaceName);
    if (IsWindow())
        SetFont(&m_font, FALSE);
    Refresh();
    return *this;
}

void CTransparentStatic::PreSubclassWindow()
{
    CStatic::PreSubclassWindow();
    if (m_font.GetSafeHandle())
        SetFont(&m_font, FALSE);  // set before the label had its window
}

CTransparentStatic& CTransparentStatic::SetTextColor(COLORREF crText)
{
    m_crText = crText;
    Refresh();
    return *this;
}

void CTransparentStatic::Refresh()
{
    if (!IsWindow())
        return;  // a null window would mean the whole desktop below
    RECT rc = GetRectInParent();
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    const HWND hParent = GetParent();
    ::InvalidateRect(hParent, &rc, TRUE);
    ::UpdateWindow(hParent);
}

LRESULT CTransparentStatic::OnSetText(WPARAM, LPARAM)
{
    // The static draws the new text at once, over what the screen shows: a
    // first snapshot taken after that would hold the text.
    if (!m_bmpBackground.GetSafeHandle())
        TakeSnapshotIfSound();
    const LRESULT lResult = Default();
    // Even for the same text: the erase wipes whatever was drawn over us.
    InvalidateRect(nullptr, TRUE);
    UpdateWindow();
    return lResult;
}

HBRUSH CTransparentStatic::CtlColor(CDC* pDC, UINT)
{
    pDC->SetTextColor(m_crText);
    pDC->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

BOOL CTransparentStatic::OnEraseBkgnd(CDC* pDC)
{
    // A capture draws nothing: our pixels show the parent's painting.
    if (m_bmpBackground.GetSafeHandle())
        RestoreSnapshot(pDC);
    else if (!TakeSnapshotIfSound())
        // The parent's paint is still to come over us (a text sent to us
        // while the window is being shown is handled before pending paints).
        // Leave our pixels to it, and ask for another erase: the parent is
        // painted before its children, so that erase follows its paint.
        InvalidateRect(nullptr, TRUE);
    return TRUE;
}

RECT CTransparentStatic::GetRectInParent() const
{
    RECT rc;
    GetWindowRect(&rc);
    // Two points: a right-to-left parent gets left and right swapped back.
    ::MapWindowPoints(nullptr, GetParent(), reinterpret_cast<LPPOINT>(&rc), 2);
    return rc;
}

// Whether the parent's pixels beneath us are its own finished painting, so
// that a snapshot of them is sound. They are not while the parent is hidden
// or still has an update region over us; they are inside the parent's own
// paint handler, which paints its background before it makes a child erase
// (the main window's photo erase runs there).
bool CTransparentStatic::ParentHasPaintedBeneath() const
{
    const HWND hParent = GetParent();
    if (!::IsWindowVisible(m_hWnd) || !hParent)
        return false;
    if (IsPainting(hParent))
        return true;
    RECT rcPending;
    if (!::GetUpdateRect(hParent, &rcPending, FALSE))
        return true;
    const RECT rcMine = GetRectInParent();
    RECT rcOverlap;
    return !::IntersectRect(&rcOverlap, &rcPending, &rcMine);
}

bool CTransparentStatic::TakeSnapshotIfSound()
{
    if (!ParentHasPaintedBeneath())
        return false;
    TakeSnapshot();  // should it fail, a later erase tries again
    return true;
}

void CTransparentStatic::TakeSnapshot()
{
    const RECT rc = GetRectInParent();
    const int cx = rc.right - rc.left;
    const int cy = rc.bottom - rc.top;
    CClientDC dcParent(GetParent());
    CDC memDC;
    if (!memDC.CreateCompatibleDC(dcParent) || !m_bmpBackground.CreateCompatibleBitmap(dcParent, cx, cy))
        return;
    bool bCopied;
    {
        CSelectGuard select(memDC, m_bmpBackground.GetSafeHandle());
        bCopied = select.Selected() && memDC.BitBlt(0, 0, cx, cy, dcParent, rc.left, rc.top, SRCCOPY);
    }
    if (!bCopied)
        m_bmpBackground.DeleteObject();  // the next erase tries again
}

void CTransparentStatic::RestoreSnapshot(CDC* pDC)
{
    RECT rc;
    GetClientRect(&rc);
    CDC memDC;
    if (!memDC.CreateCompatibleDC(*pDC))
        return;
    CSelectGuard select(memDC, m_bmpBackground.GetSafeHandle());
    if (select.Selected())
        pDC->BitBlt(0, 0, rc.right - rc.left, rc.bottom - rc.top, memDC, 0, 0, SRCCOPY);
}
