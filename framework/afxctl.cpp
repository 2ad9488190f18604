#include "framework/afxctl.h"

BEGIN_MESSAGE_MAP(CButton, CWnd)
    ON_WM_DRAWITEM_REFLECT()
END_MESSAGE_MAP()

BOOL CBitmapButton::LoadBitmaps(UINT nIDBitmap, UINT nIDBitmapSel, UINT nIDBitmapFocus, UINT nIDBitmapDisabled)
{
    DiscardStretchedImages();
    CBitmap* const slots[] = {&m_bitmap, &m_bitmapSel, &m_bitmapFocus, &m_bitmapDisabled};
    const UINT ids[] = {nIDBitmap, nIDBitmapSel, nIDBitmapFocus, nIDBitmapDisabled};
    for (CBitmap* pSlot : slots)
        pSlot->DeleteObject();

    if (!m_bitmap.LoadBitmap(nIDBitmap))
        return FALSE;
    BOOL bAllLoaded = TRUE;
    for (int i = 1; i < 4; ++i)
    {
        if (!ids[i])
            continue;
        // A button commonly repeats its normal image in other states: one
        // load, one handle, owned by the first slot that named it.
        int nFirst = 0;
        while (ids[nFirst] != ids[i])
            ++nFirst;
        const BOOL bFilled = nFirst < i ? slots[i]->Share(*slots[nFirst]) : slots[i]->LoadBitmap(ids[i]);
        if (!bFilled)
            bAllLoaded = FALSE;
    }
    return bAllLoaded;
}

const CBitmap& CBitmapButton::ChooseImage(UINT nItemState) const
{
    if ((nItemState & ODS_SELECTED) && m_bitmapSel.GetSafeHandle())
        return m_bitmapSel;
    if ((nItemState & ODS_FOCUS) && m_bitmapFocus.GetSafeHandle())
        return m_bitmapFocus;
    if ((nItemState & ODS_DISABLED) && m_bitmapDisabled.GetSafeHandle())
        return m_bitmapDisabled;
    return m_bitmap;
}

void CBitmapButton::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    const RECT& rc = lpDIS->rcItem;
    const int cx = rc.right - rc.left;
    const int cy = rc.bottom - rc.top;
    const CBitmap& image = ChooseImage(lpDIS->itemState);
    const CBitmap* pFace = StretchesImage() ? StretchedCopy(image, lpDIS->hDC, cx, cy) : &image;
    if (!pFace)
        return;
    CDC memDC;
    if (!memDC.CreateCompatibleDC(lpDIS->hDC))
        return;
    CSelectGuard select(memDC, pFace->GetSafeHandle());
    if (!select.Selected())
        return;          // an empty slot
    CDC dc(lpDIS->hDC);  // the system's, lent for this call
    dc.BitBlt(rc.left, rc.top, cx, cy, memDC, 0, 0, SRCCOPY);
}

void CBitmapButton::DiscardStretchedImages()
{
    for (CStretchedImage& s : m_stretched)
    {
        s.hSource = nullptr;
        s.bitmap.DeleteObject();
    }
}

// The copy of image at cx x cy, made on its first draw at that size with
// the halftone stretch; null when the image is empty or cannot be copied.
const CBitmap* CBitmapButton::StretchedCopy(const CBitmap& image, HDC hDC, int cx, int cy)
{
    const HGDIOBJ hSource = image.GetSafeHandle();
    if (!hSource || cx <= 0 || cy <= 0)
        return nullptr;
    if (cx != m_szStretched.cx || cy != m_szStretched.cy)
    {
        DiscardStretchedImages();
        m_szStretched = {cx, cy};
    }
    CStretchedImage* pFree = nullptr;
    for (CStretchedImage& s : m_stretched)
    {
        if (s.hSource == hSource)
            return &s.bitmap;
        if (!s.hSource && !pFree)
            pFree = &s;
    }
    if (!pFree)  // a fifth image, from a derived class's own choice
    {
        DiscardStretchedImages();
        pFree = &m_stretched[0];
    }

    CDC srcDC, dstDC;
    if (!srcDC.CreateCompatibleDC(hDC) || !dstDC.CreateCompatibleDC(hDC) ||
        !pFree->bitmap.CreateCompatibleBitmap(hDC, cx, cy))
        return nullptr;
    CSelectGuard selectSrc(srcDC, hSource);
    CSelectGuard selectDst(dstDC, pFree->bitmap.GetSafeHandle());
    if (!selectSrc.Selected() || !selectDst.Selected())
    {
        pFree->bitmap.DeleteObject();
        return nullptr;
    }
    BITMAP bm{};
    image.GetBitmap(&bm);
    dstDC.SetStretchBltMode(HALFTONE);
    dstDC.StretchBlt(0, 0, cx, cy, srcDC, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
    pFree->hSource = hSource;
    return &pFree->bitmap;
}

CToolTipCtrl::~CToolTipCtrl()
{
    // Usually gone already with its owner, the dialog, and then null.
    if (m_hWnd)
        ::DestroyWindow(m_hWnd);
}

BOOL CToolTipCtrl::Create(CWnd* pParentWnd)
{
    const HWND hWnd = ::CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT,
                                        CW_USEDEFAULT, CW_USEDEFAULT, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                                        nullptr, ::GetModuleHandleA(nullptr), nullptr);
    // Attached as a template control is, so that the object lets go of the
    // handle when the window is destroyed, whoever destroys it.
    if (hWnd && !SubclassWindow(hWnd))
    {
        ::DestroyWindow(hWnd);
        return FALSE;
    }
    return hWnd != nullptr;
}

BOOL CToolTipCtrl::AddTool(HWND hWndTool, LPCSTR lpszText)
{
    TOOLINFOA ti{};
    ti.cbSize = TTTOOLINFOA_V2_SIZE;  // understood by every comctl32, themed or classic
    ti.uFlags = TTF_IDISHWND;
    ti.hwnd = ::GetParent(hWndTool);
    ti.uId = reinterpret_cast<UINT_PTR>(hWndTool);
    ti.lpszText = const_cast<LPSTR>(lpszText);
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti)));
}

int CListCtrl::InsertColumn(int nCol, LPCSTR lpszHeading, int nWidth)
{
    LVCOLUMNA column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    column.fmt = LVCFMT_LEFT;
    column.cx = nWidth;
    column.pszText = const_cast<LPSTR>(lpszHeading);
    return static_cast<int>(SendMessage(LVM_INSERTCOLUMNA, nCol, reinterpret_cast<LPARAM>(&column)));
}

BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask)
{
    LVITEMA item{};
    item.state = nState;
    item.stateMask = nMask;
    return static_cast<BOOL>(SendMessage(LVM_SETITEMSTATE, nItem, reinterpret_cast<LPARAM>(&item)));
}

void CListCtrl::SetSortArrow(int nCol, bool bAscending)
{
    const HWND hHeader = reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER));
    const int nCount = static_cast<int>(::SendMessageA(hHeader, HDM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < nCount; ++i)
    {
        HDITEMA item{};
        item.mask = HDI_FORMAT;
        ::SendMessageA(hHeader, HDM_GETITEMA, i, reinterpret_cast<LPARAM>(&item));
        item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
        if (i == nCol)
            item.fmt |= bAscending ? HDF_SORTUP : HDF_SORTDOWN;
        ::SendMessageA(hHeader, HDM_SETITEMA, i, reinterpret_cast<LPARAM>(&item));
    }
}
