// How the main window looks: one picture stretched over the whole window,
// the controls drawn again over it, the holder fields in black, and the top
// band of the picture as the handle by which the window is dragged.
#include "core/layout.h"
#include "mainwnd/KarovexDlg.h"

namespace
{

// Repainted over the picture after each paint, in this order.
const int kRepaintedControls[] = {IDC_BTN_SAVE,     IDC_BTN_PRINT,  IDC_BTN_QUERY,   IDC_BTN_EXIT,
                                  IDC_READER_STATE, IDC_MESSAGE,    IDC_NAME,        IDC_SEX,
                                  IDC_NATION,       IDC_BIRTH_YEAR, IDC_BIRTH_MONTH, IDC_BIRTH_DAY,
                                  IDC_ADDRESS,      IDC_ID_NUMBER,  IDC_ISSUER,      IDC_VALIDITY};

}  // namespace

void CKarovexDlg::OnPaint()
{
    const BOOL bPictureDrawn = PaintBackground();
    // The window does not clip its children: the picture has just covered
    // them, and each draws itself again over it: a label without its
    // erase, which would draw the same picture, and one with no text not at
    // all (WM_KX_PARENT_DREW).
    for (const int nID : kRepaintedControls)
    {
        const HWND hCtl = GetDlgItem(nID);
        // Without the picture (it could not be loaded) no label is told it is there.
        if (!bPictureDrawn || !::SendMessageA(hCtl, WM_KX_PARENT_DREW, 0, 0))
            ::InvalidateRect(hCtl, nullptr, FALSE);
    }
    if (m_worker.IsCardShown())
        DrawHolderPhoto();
    else
        ::InvalidateRect(GetDlgItem(IDC_PHOTO), nullptr, FALSE);

    if (!IsIconic())
    {
        CDialogEx::OnPaint();  // ends the paint
        return;
    }
    CPaintDC dc(m_hWnd);
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
    RECT rc;
    GetClientRect(&rc);
    const KxPlacement icon = CenteredIcon(rc.right - rc.left, rc.bottom - rc.top, ::GetSystemMetrics(SM_CXICON),
                                          ::GetSystemMetrics(SM_CYICON));
    ::DrawIcon(dc, icon.x, icon.y, m_hIcon);
}

// The copy at the window's size is made while the window is still being
// made ready to show: the first paint finds it there.
void CKarovexDlg::PreparePicture()
{
    RECT rc;
    GetClientRect(&rc);
    m_picture.Prepare(SIZE{rc.right, rc.bottom});
}

BOOL CKarovexDlg::PaintBackground()
{
    // The whole client area, not only the part being repainted: the
    // controls are drawn again over all of it.
    CClientDC dc(m_hWnd);
    RECT rc;
    GetClientRect(&rc);
    return dc.GetSafeHdc() && m_picture.Draw(dc, SIZE{rc.right, rc.bottom}, rc, 0, 0);
}

// A label erasing: what lies beneath it, from the kept picture.
LRESULT CKarovexDlg::OnDrawBeneath(WPARAM wParam, LPARAM lParam)
{
    RECT rcClient;
    GetClientRect(&rcClient);
    const RECT& rc = *reinterpret_cast<const RECT*>(lParam);
    return m_picture.Draw(reinterpret_cast<HDC>(wParam), SIZE{rcClient.right, rcClient.bottom}, rc, 0, 0);
}

// The paint covers the whole client area. The dialog's own erase would
// fill it with the dialog colour after the picture was drawn through a
// client context, so there is nothing to erase.
BOOL CKarovexDlg::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

HCURSOR CKarovexDlg::OnQueryDragIcon()
{
    return static_cast<HCURSOR>(m_hIcon);
}

HBRUSH CKarovexDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    // The label's own colour handler runs within the base.
    const HBRUSH hbr = CDialogEx::OnCtlColor(pDC, pWnd, nCtlColor);
    const int nID = pWnd ? pWnd->GetDlgCtrlID() : 0;
    if (nID < IDC_NAME || nID > IDC_VALIDITY)
        return hbr;  // the status lines keep their colour
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(RGB(0, 0, 0));
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

LRESULT CKarovexDlg::OnNcHitTest(CPoint point)
{
    RECT rcBand;
    GetClientRect(&rcBand);
    rcBand.bottom = DragBandBottom(rcBand.bottom);
    ClientToScreen(&rcBand);
    if (::PtInRect(&rcBand, point))
        return HTCAPTION;
    return CDialogEx::OnNcHitTest(point);
}
