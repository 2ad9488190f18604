/*
 * Copies pixels from the screen or another device context into memory, reads single colours from
 * them and moves them to and from PNG files through GDI+. The free functions each work out a
 * screen rectangle and pass it to Grab, which ends in CopyFrom; there a DIB section receives the
 * blit and its rows go into m_vecPixels. LoadPng fills the same packed 32-bit rows, so grabbed and
 * loaded images read alike through Pixel. Small guard classes hold the GDI and GDI+ handles and
 * give them back on every return path.
 */
#include "uicapture.h"

#include <objidl.h>  // before gdiplus.h: WIN32_LEAN_AND_MEAN leaves IStream out
#include <gdiplus.h>

#include <cstring>

namespace uidrv
{
namespace
{

namespace gp = Gdiplus::DllExports;

// GDI+ for one encode or decode; cheap next to the file work.
class CGdiplusSession
{
public:
    CGdiplusSession()
    {
        Gdiplus::GdiplusStartupInput input;
        m_bOk = Gdiplus::GdiplusStartup(&m_token, &input, nullptr) == Gdiplus::Ok;
    }
    ~CGdiplusSession()
    {
        if (m_bOk)
            Gdiplus::GdiplusShutdown(m_token);
    }
    bool Ok() const { return m_bOk; }

private:
    ULONG_PTR m_token = 0;
    bool m_bOk = false;
};

// Owns one bitmap of the flat GDI+ API. Out() is handed to the creating call; if that fails and
// leaves the pointer null, there is nothing to dispose.
class CGpImage
{
public:
    ~CGpImage()
    {
        if (m_pBitmap)
            gp::GdipDisposeImage(m_pBitmap);
    }
    Gdiplus::GpBitmap** Out() { return &m_pBitmap; }
    Gdiplus::GpBitmap* Get() const { return m_pBitmap; }

private:
    Gdiplus::GpBitmap* m_pBitmap = nullptr;
};

std::wstring Widen(const std::string& text)
{
    // The length -1 includes the terminating null: "a.png" gives n = 6, and the resize below cuts
    // the string back to 5. If the conversion fails, n is 0 and the result is empty.
    int n = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    std::wstring wide(n > 0 ? n : 1, L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, &wide[0], n);
    wide.resize(wcslen(wide.c_str()));
    return wide;
}

bool FindEncoder(const wchar_t* mimeType, CLSID* pClsid)
{
    UINT count = 0, size = 0;
    if (gp::GdipGetImageEncodersSize(&count, &size) != Gdiplus::Ok || size == 0)
        return false;
    // Sized in bytes and not as count structures, because GDI+ puts the strings behind the array.
    // MimeType points into this buffer, so it has to live until the loop is done.
    std::vector<BYTE> buffer(size);
    auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    if (gp::GdipGetImageEncoders(count, size, codecs) != Gdiplus::Ok)
        return false;
    for (UINT i = 0; i < count; ++i)
    {
        if (wcscmp(codecs[i].MimeType, mimeType) == 0)
        {
            *pClsid = codecs[i].Clsid;
            return true;
        }
    }
    return false;
}

// Memory DC with a top-down 32-bit DIB section selected, all given back.
class CDibTarget
{
public:
    CDibTarget(HDC hdcLike, int width, int height)
    {
        BITMAPINFO bmi = {};
        bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
        bmi.bmiHeader.biWidth = width;
        bmi.bmiHeader.biHeight = -height;  // top-down rows
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        m_hdc = CreateCompatibleDC(hdcLike);
        m_hBitmap = CreateDIBSection(hdcLike, &bmi, DIB_RGB_COLORS, &m_pBits, nullptr, 0);
        if (m_hdc && m_hBitmap)
            m_hOld = SelectObject(m_hdc, m_hBitmap);
    }
    ~CDibTarget()
    {
        // The old bitmap goes back first, since a bitmap must not be deleted while it is selected
        // into a DC.
        if (m_hOld)
            SelectObject(m_hdc, m_hOld);
        if (m_hBitmap)
            DeleteObject(m_hBitmap);
        if (m_hdc)
            DeleteDC(m_hdc);
    }
    // Null unless the DC, the bitmap and the selection all succeeded, so callers need just this
    // one test.
    HDC Dc() const { return m_hOld ? m_hdc : nullptr; }
    const DWORD* Bits() const { return static_cast<const DWORD*>(m_pBits); }

private:
    HDC m_hdc = nullptr;
    HBITMAP m_hBitmap = nullptr;
    HGDIOBJ m_hOld = nullptr;
    void* m_pBits = nullptr;
};

class CScreenDC
{
public:
    CScreenDC() : m_hdc(GetDC(nullptr)) {}
    ~CScreenDC() { ReleaseDC(nullptr, m_hdc); }
    HDC Get() const { return m_hdc; }

private:
    HDC m_hdc;
};

}  // namespace

bool CScreenImage::Grab(const RECT& rcScreen)
{
    CScreenDC screen;
    return CopyFrom(screen.Get(), rcScreen);
}

bool CScreenImage::CopyFrom(HDC hdcSource, const RECT& rc)
{
    const int width = rc.right - rc.left, height = rc.bottom - rc.top;
    // An empty or inverted rectangle is refused here. The members are set only after the blit has
    // worked, so a failed copy keeps the previous image.
    if (width <= 0 || height <= 0)
        return false;
    CDibTarget target(hdcSource, width, height);
    // CAPTUREBLT brings layered windows lying on top into the picture as well.
    if (!target.Dc() || !BitBlt(target.Dc(), 0, 0, width, height, hdcSource, rc.left, rc.top, SRCCOPY | CAPTUREBLT))
        return false;
    GdiFlush();  // the DIB is read directly below
    m_nWidth = width;
    m_nHeight = height;
    // Rows of 32-bit pixels need no padding, so the whole image is one run of width * height
    // values.
    m_vecPixels.assign(target.Bits(), target.Bits() + static_cast<size_t>(width) * height);
    return true;
}

COLORREF CScreenImage::Pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight)
        return CLR_INVALID;
    // Rows follow each other without gaps: in an image 4 wide, the pixel (1, 2) is at index 2 * 4
    // + 1 = 9.
    DWORD v = m_vecPixels[static_cast<size_t>(y) * m_nWidth + x];
    // COLORREF keeps red in the low byte, so the order is turned round: 0x00FF8000 becomes
    // RGB(255, 128, 0), which is 0x000080FF.
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

bool CScreenImage::SavePng(const std::string& path) const
{
    CGdiplusSession session;
    CLSID clsid;
    if (!session.Ok() || m_vecPixels.empty() || !FindEncoder(L"image/png", &clsid))
        return false;
    // Declared after session so that it is destroyed first: the bitmap has to be disposed before
    // GDI+ shuts down. LoadPng keeps the same order.
    CGpImage bitmap;
    auto* scan0 = reinterpret_cast<BYTE*>(const_cast<DWORD*>(m_vecPixels.data()));
    // GDI+ works on this memory without copying it, so m_vecPixels must stay unchanged while
    // bitmap exists.
    if (gp::GdipCreateBitmapFromScan0(m_nWidth, m_nHeight, m_nWidth * 4, PixelFormat32bppRGB, scan0, bitmap.Out()) !=
        Gdiplus::Ok)
        return false;
    return gp::GdipSaveImageToFile(bitmap.Get(), Widen(path).c_str(), &clsid, nullptr) == Gdiplus::Ok;
}

bool CScreenImage::LoadPng(const std::string& path)
{
    CGdiplusSession session;
    CGpImage bitmap;
    if (!session.Ok() || gp::GdipCreateBitmapFromFile(Widen(path).c_str(), bitmap.Out()) != Gdiplus::Ok)
        return false;
    UINT width = 0, height = 0;
    gp::GdipGetImageWidth(bitmap.Get(), &width);
    gp::GdipGetImageHeight(bitmap.Get(), &height);
    Gdiplus::GpRect rc(0, 0, width, height);
    Gdiplus::BitmapData data = {};
    // The lock delivers 32-bit pixels whatever format the file has, which is what m_vecPixels
    // holds.
    if (gp::GdipBitmapLockBits(bitmap.Get(), &rc, Gdiplus::ImageLockModeRead, PixelFormat32bppRGB, &data) !=
        Gdiplus::Ok)
        return false;
    m_nWidth = width;
    m_nHeight = height;
    m_vecPixels.resize(static_cast<size_t>(width) * height);
    // Copied row by row because the stride is chosen by GDI+ and need not equal width * 4.
    for (UINT y = 0; y < height; ++y)
        memcpy(&m_vecPixels[y * width], static_cast<BYTE*>(data.Scan0) + y * data.Stride, width * 4);
    gp::GdipBitmapUnlockBits(bitmap.Get(), &data);
    return true;
}

bool CaptureWindow(HWND hwnd, CScreenImage* pImage)
{
    RECT rc = {};
    return GetWindowRect(hwnd, &rc) && pImage->Grab(rc);
}

bool CaptureScreen(CScreenImage* pImage)
{
    // The primary screen has its top left corner at (0, 0), so its size is also its right and
    // bottom edge.
    RECT rc = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return pImage->Grab(rc);
}

std::optional<COLORREF> ReadPixel(HWND hwnd, POINT ptClient)
{
    POINT pt = ptClient;
    if (!ClientToScreen(hwnd, &pt))
        return std::nullopt;
    CScreenImage image;
    // The right and bottom edges are exclusive, so adding 1 makes a rectangle of exactly one
    // pixel, read back at (0, 0).
    if (!image.Grab(RECT{pt.x, pt.y, pt.x + 1, pt.y + 1}))
        return std::nullopt;
    return image.Pixel(0, 0);
}

}  // namespace uidrv
