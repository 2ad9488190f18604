#include "mainwnd/KeptPicture.h"

BOOL CKeptPicture::Stretch(HDC hDC, SIZE client)
{
    if (!m_bmpPicture.GetSafeHandle() && !m_bmpPicture.LoadBitmap(m_nIDBitmap))
        return FALSE;
    m_sizeStretched = SIZE{};
    if (!m_bmpStretched.CreateCompatibleBitmap(hDC, client.cx, client.cy))
        return FALSE;
    CDC dcPicture, dcStretched;
    if (!dcPicture.CreateCompatibleDC(hDC) || !dcStretched.CreateCompatibleDC(hDC))
        return FALSE;
    CSelectGuard selectPicture(dcPicture, m_bmpPicture.GetSafeHandle());
    CSelectGuard selectStretched(dcStretched, m_bmpStretched.GetSafeHandle());
    if (!selectPicture.Selected() || !selectStretched.Selected())
        return FALSE;
    BITMAP bm{};
    m_bmpPicture.GetBitmap(&bm);
    dcStretched.SetStretchBltMode(HALFTONE);
    ::SetBrushOrgEx(dcStretched, 0, 0, nullptr);  // as HALFTONE asks
    if (!dcStretched.StretchBlt(0, 0, client.cx, client.cy, dcPicture, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY))
        return FALSE;
    m_sizeStretched = client;
    return TRUE;
}

BOOL CKeptPicture::Draw(HDC hDC, SIZE client, const RECT& rcSource, int xDest, int yDest)
{
    if (client.cx <= 0 || client.cy <= 0)
        return FALSE;
    if ((m_sizeStretched.cx != client.cx || m_sizeStretched.cy != client.cy) && !Stretch(hDC, client))
        return FALSE;
    CDC dcStretched;
    if (!dcStretched.CreateCompatibleDC(hDC))
        return FALSE;
    CSelectGuard select(dcStretched, m_bmpStretched.GetSafeHandle());
    return select.Selected() &&
           ::BitBlt(hDC, xDest, yDest, rcSource.right - rcSource.left, rcSource.bottom - rcSource.top, dcStretched,
                    rcSource.left, rcSource.top, SRCCOPY);
}
