/*
 * Keeps one picture in two forms: the GDI+ image decoded from a memory stream, and a bitmap scaled
 * to the last size drawn. Load replaces the image and drops the bitmap but paints nothing, so its
 * caller has to invalidate the window. Draw goes through Render only when the size asked for
 * differs from m_size, and otherwise copies the finished bitmap. GDI+ has to be running from Load
 * until the image is disposed.
 */
#include "recordswnd/RecordPreview.h"

#include <objidl.h>  // before gdiplus.h under WIN32_LEAN_AND_MEAN
#include <gdiplus.h>
#include <shlwapi.h>

#include <algorithm>
#include <vector>

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace
{

// Record images are a few hundred kilobytes; anything far larger is no record.
constexpr LONGLONG kMaxImageBytes = 64LL * 1024 * 1024;

bool ReadWholeFile(const std::wstring& strPath, std::vector<BYTE>& bytes)
{
    const HANDLE hFile =
        ::CreateFileW(strPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size{};
    DWORD cbRead = 0;
    // An empty file is refused, and the upper limit keeps the size within the DWORD and UINT casts
    // made here and in Load.
    bool ok = ::GetFileSizeEx(hFile, &size) && size.QuadPart > 0 && size.QuadPart <= kMaxImageBytes;
    if (ok)
    {
        bytes.resize(static_cast<size_t>(size.QuadPart));
        // The count is compared as well, because another program can shorten the file after its
        // size was taken.
        ok = ::ReadFile(hFile, bytes.data(), static_cast<DWORD>(bytes.size()), &cbRead, nullptr) &&
             cbRead == bytes.size();
    }
    ::CloseHandle(hFile);
    return ok;
}

// The largest rectangle of the image's proportions inside rc, centred.
RECT FitInside(int cxImage, int cyImage, int cx, int cy)
{
    // Full width is tried first, full height only if that is too tall: 400x200 in 300x300 becomes
    // 300x150 at y = 75. The products are 64-bit so that large sides do not overflow. Both image
    // sides must be nonzero, which Render checks.
    int cxFit = cx;
    int cyFit = static_cast<int>(static_cast<long long>(cx) * cyImage / cxImage);
    if (cyFit > cy)
    {
        cyFit = cy;
        cxFit = static_cast<int>(static_cast<long long>(cy) * cxImage / cyImage);
    }
    const int x = (cx - cxFit) / 2, y = (cy - cyFit) / 2;
    return RECT{x, y, x + cxFit, y + cyFit};
}

}  // namespace

CRecordPreview::CRecordPreview() = default;

CRecordPreview::~CRecordPreview()
{
    Release();
}

void CRecordPreview::Release()
{
    if (m_pImage)
        GdipDisposeImage(m_pImage);  // before the stream it reads from
    m_pImage = nullptr;
    if (m_pStream)
        m_pStream->Release();
    m_pStream = nullptr;
    m_bmpScaled.DeleteObject();
    // Draw renders only positive sizes, so 0 by 0 matches none of them and forces a new rendering.
    m_size = SIZE{};
}

void CRecordPreview::Load(const std::wstring& strPath)
{
    if (strPath == m_strPath && m_pImage)
        return;
    Release();
    m_strPath = strPath;
    std::vector<BYTE> bytes;
    if (strPath.empty() || !ReadWholeFile(strPath, bytes))
        return;
    // The stream holds its own copy: bytes is gone when Load returns, while GDI+ may read from the
    // stream as long as the image lives.
    m_pStream = ::SHCreateMemStream(bytes.data(), static_cast<UINT>(bytes.size()));
    GpBitmap* pBitmap = nullptr;
    if (m_pStream && GdipCreateBitmapFromStream(m_pStream, &pBitmap) == Ok)
        m_pImage = pBitmap;
}

bool CRecordPreview::Render(HDC hDC, int cx, int cy)
{
    UINT cxImage = 0, cyImage = 0;
    // The bitmap is made from hDC because a new memory DC holds a monochrome one and would yield
    // the same.
    if (GdipGetImageWidth(m_pImage, &cxImage) != Ok || GdipGetImageHeight(m_pImage, &cyImage) != Ok || !cxImage ||
        !cyImage || !m_bmpScaled.CreateCompatibleBitmap(hDC, cx, cy))
        return false;
    CDC dcMem;
    dcMem.CreateCompatibleDC(hDC);
    CSelectGuard select(dcMem, m_bmpScaled.GetSafeHandle());
    RECT rcAll{0, 0, cx, cy};
    ::FillRect(dcMem, &rcAll, ::GetSysColorBrush(COLOR_BTNFACE));
    const RECT rc = FitInside(static_cast<int>(cxImage), static_cast<int>(cyImage), cx, cy);
    GpGraphics* pGraphics = nullptr;
    if (GdipCreateFromHDC(dcMem, &pGraphics) != Ok)
        return false;
    GdipSetInterpolationMode(pGraphics, InterpolationModeHighQualityBicubic);
    GdipSetPixelOffsetMode(pGraphics, PixelOffsetModeHalf);
    GdipDrawImageRectI(pGraphics, m_pImage, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
    GdipDeleteGraphics(pGraphics);
    m_size = SIZE{cx, cy};
    return true;
}

void CRecordPreview::Draw(HDC hDC, const RECT& rc)
{
    const int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
    if (m_pImage && cx > 0 && cy > 0 && (m_size.cx != cx || m_size.cy != cy) && !Render(hDC, cx, cy))
        m_bmpScaled.DeleteObject();
    if (!m_pImage || !m_bmpScaled.GetSafeHandle())
    {
        ::FillRect(hDC, &rc, ::GetSysColorBrush(COLOR_BTNFACE));
        return;
    }
    CDC dcMem;
    dcMem.CreateCompatibleDC(hDC);
    CSelectGuard select(dcMem, m_bmpScaled.GetSafeHandle());
    ::BitBlt(hDC, rc.left, rc.top, cx, cy, dcMem, 0, 0, SRCCOPY);
}
