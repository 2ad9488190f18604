/*
 * Creates fonts and bitmaps through GDI and hands each new handle to Attach, which deletes the
 * object held before even when the creation failed.
 */
#include "framework/afxgdi.h"

#include "framework/afxapp.h"

void AfxGetLiveGdiCounts(LONG* pnObjects, LONG* pnDCs)
{
    *pnObjects = g_afxLiveGdi.nObjects;
    *pnDCs = g_afxLiveGdi.nDCs;
}

BOOL CFont::CreatePointFont(int nPointSize, LPCSTR lpszFaceName)
{
    HDC hScreen = ::GetDC(nullptr);
    // At 96 DPI, 90 tenths of a point give 90 * 96 / 720 = 12, so lfHeight is -12; the minus sign
    // asks for character height, not cell height.
    const int dpiY = ::GetDeviceCaps(hScreen, LOGPIXELSY);
    ::ReleaseDC(nullptr, hScreen);

    LOGFONTA lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    // Tenths of a point to a character height in pixels, rounded.
    lf.lfHeight = -::MulDiv(nPointSize, dpiY, 720);
    lstrcpynA(lf.lfFaceName, lpszFaceName ? lpszFaceName : "", LF_FACESIZE);
    return Attach(::CreateFontIndirectA(&lf));
}

BOOL CBitmap::LoadBitmap(UINT nIDResource)
{
    return Attach(::LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nIDResource)));
}

BOOL CBitmap::CreateCompatibleBitmap(HDC hDC, int nWidth, int nHeight)
{
    return Attach(::CreateCompatibleBitmap(hDC, nWidth, nHeight));
}

int CBitmap::GetBitmap(BITMAP* pBitmap) const
{
    return ::GetObjectA(m_hObject, sizeof(BITMAP), pBitmap);
}
