#include "mainwnd/KeptPicture.h"

void CKeptPicture::Preload()
{
    Prepare(SIZE{});
}

// Each job waits for the one before it, on its own thread, so that the
// window's thread never waits here.
void CKeptPicture::Prepare(SIZE client)
{
    std::thread before = std::move(m_ahead);
    m_ahead = std::thread([this, client, before = std::move(before)]() mutable {
        if (before.joinable())
            before.join();
        if (client.cx > 0 && client.cy > 0)
            StretchForScreen(client);
        else
            Load();
    });
}

// The work ahead sends nothing to the window's thread, so that thread may
// wait for it here without handling messages.
void CKeptPicture::Wait()
{
    if (m_ahead.joinable())
        m_ahead.join();
}

BOOL CKeptPicture::Load()
{
    return m_bmpPicture.GetSafeHandle() || m_bmpPicture.LoadBitmap(m_nIDBitmap);
}

// A window's context is its thread's: made ahead, the copy is made for the
// screen, whose format the window's context shares.
BOOL CKeptPicture::StretchForScreen(SIZE client)
{
    const HDC hScreen = ::GetDC(nullptr);
    if (!hScreen)
        return FALSE;
    const BOOL bMade = Stretch(hScreen, client);
    ::ReleaseDC(nullptr, hScreen);
    return bMade;
}

BOOL CKeptPicture::Stretch(HDC hDC, SIZE client)
{
    if (!Load())
        return FALSE;
    m_sizeStretched = SIZE{};
    if (!m_bmpStretched.CreateCompatibleBitmap(hDC, client.cx, client.cy) || !StretchInto(hDC, client))
        return FALSE;
    m_sizeStretched = client;
    // The window keeps its size, so paints need only the copy: the decoded
    // picture (6 MB) goes, and a new size would decode it again.
    m_bmpPicture.DeleteObject();
    return TRUE;
}

// Both bitmaps are selected out again before it returns.
BOOL CKeptPicture::StretchInto(HDC hDC, SIZE client)
{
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
    return dcStretched.StretchBlt(0, 0, client.cx, client.cy, dcPicture, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
}

BOOL CKeptPicture::Draw(HDC hDC, SIZE client, const RECT& rcSource, int xDest, int yDest)
{
    if (client.cx <= 0 || client.cy <= 0)
        return FALSE;
    Wait();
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
