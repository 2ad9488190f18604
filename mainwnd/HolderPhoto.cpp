#include "mainwnd/HolderPhoto.h"

#include <objidl.h>  // before gdiplus.h under WIN32_LEAN_AND_MEAN
#include <gdiplus.h>
#include <shlwapi.h>

#include <cstring>
#include <memory>

#include "controls/TransparentStatic.h"
#include "core/bmp_check.h"
#include "core/near_white.h"
#include "framework/afxgdi.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace
{

struct CloseHandleDeleter
{
    void operator()(HANDLE h) const { ::CloseHandle(h); }
};
using CFileHandle = std::unique_ptr<void, CloseHandleDeleter>;

struct ReleaseDeleter
{
    void operator()(IUnknown* p) const { p->Release(); }
};

struct DisposeImageDeleter
{
    void operator()(GpImage* p) const { GdipDisposeImage(p); }
};
using CGpImage = std::unique_ptr<GpImage, DisposeImageDeleter>;

struct DeleteGraphicsDeleter
{
    void operator()(GpGraphics* p) const { GdipDeleteGraphics(p); }
};

// The whole file, read and closed again at once: the reader library
// rewrites it after each read, and must not find it held open by a paint.
bool ReadPhotoFile(const std::wstring& strPath, std::vector<BYTE>& bytes)
{
    const HANDLE hFile =
        ::CreateFileW(strPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return false;
    const CFileHandle file(hFile);
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.get(), &size) || size.QuadPart <= 0 ||
        static_cast<ULONGLONG>(size.QuadPart) > kMaxPhotoFileBytes)
        return false;
    bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD cbRead = 0;
    return ::ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &cbRead, nullptr) &&
           cbRead == bytes.size();
}

CGpImage Decode(const std::vector<BYTE>& bytes)
{
    std::unique_ptr<IStream, ReleaseDeleter> stream(::SHCreateMemStream(bytes.data(), static_cast<UINT>(bytes.size())));
    GpBitmap* pBitmap = nullptr;
    if (!stream || GdipCreateBitmapFromStream(stream.get(), &pBitmap) != Ok)
        return nullptr;
    return CGpImage(pBitmap);
}

// The image's pixels as 32-bit ARGB, rows packed. A 24-bit image keeps no
// alpha when written back through a lock, so the keyed pixels go into an
// image of our own made over this copy.
bool CopyArgbPixels(GpBitmap* pBitmap, UINT cx, UINT cy, std::vector<BYTE>& pixels)
{
    const GpRect rc(0, 0, static_cast<INT>(cx), static_cast<INT>(cy));
    BitmapData data{};
    if (GdipBitmapLockBits(pBitmap, &rc, ImageLockModeRead, PixelFormat32bppARGB, &data) != Ok)
        return false;
    const size_t cbRow = static_cast<size_t>(cx) * 4;
    pixels.resize(cbRow * cy);
    for (UINT y = 0; y < cy; ++y)
        ::memcpy(&pixels[y * cbRow], static_cast<const BYTE*>(data.Scan0) + static_cast<INT_PTR>(y) * data.Stride,
                 cbRow);
    GdipBitmapUnlockBits(pBitmap, &data);
    return true;
}

}  // namespace

CHolderPhoto::~CHolderPhoto()
{
    Release();
}

void CHolderPhoto::Release()
{
    if (m_pImage)
        GdipDisposeImage(m_pImage);  // before the pixels it may point into
    m_pImage = nullptr;
    m_vecPixels.clear();
    m_bmpShown.DeleteObject();
    m_rcShown = RECT{};
}

bool CHolderPhoto::Load(const std::wstring& strPath)
{
    Release();
    std::vector<BYTE> bytes;
    if (!ReadPhotoFile(strPath, bytes) || !IsWholeBmp(bytes.data(), bytes.size()))
        return false;
    CGpImage decoded = Decode(bytes);
    UINT cx = 0, cy = 0;
    if (!decoded || GdipGetImageWidth(decoded.get(), &cx) != Ok || GdipGetImageHeight(decoded.get(), &cy) != Ok ||
        cx == 0 || cy == 0)
        return false;
    if (!CopyArgbPixels(static_cast<GpBitmap*>(decoded.get()), cx, cy, m_vecPixels))
    {
        m_pImage = decoded.release();  // drawn as it is, white surround and all
        return true;
    }
    decoded.reset();

    ClearNearWhiteAlpha(m_vecPixels.data(), m_vecPixels.size());
    GpBitmap* pKeyed = nullptr;
    if (GdipCreateBitmapFromScan0(static_cast<INT>(cx), static_cast<INT>(cy), static_cast<INT>(cx * 4),
                                  PixelFormat32bppARGB, m_vecPixels.data(), &pKeyed) != Ok)
    {
        m_vecPixels.clear();
        return false;
    }
    m_pImage = pKeyed;
    return true;
}

bool CHolderPhoto::Draw(HWND hWnd)
{
    if (!m_pImage)
        return false;
    RECT rc, rcInParent;
    if (!::GetClientRect(hWnd, &rc) || !::GetWindowRect(hWnd, &rcInParent))
        return false;
    ::MapWindowPoints(nullptr, ::GetParent(hWnd), reinterpret_cast<LPPOINT>(&rcInParent), 2);
    CClientDC dc(hWnd);
    if (!dc.GetSafeHdc())
        return false;
    // A parent that keeps no picture: drawn straight over the window.
    if (!::EqualRect(&rcInParent, &m_rcShown) && !KeepShown(dc, hWnd, rc, rcInParent))
        return DrawImage(dc, rc);
    CDC dcShown;
    if (!dcShown.CreateCompatibleDC(dc))
        return false;
    CSelectGuard select(dcShown, m_bmpShown.GetSafeHandle());
    return select.Selected() && ::BitBlt(dc, 0, 0, rc.right, rc.bottom, dcShown, 0, 0, SRCCOPY);
}

// The photo drawn over what the parent keeps beneath the window, kept.
bool CHolderPhoto::KeepShown(HDC hDC, HWND hWnd, const RECT& rcClient, const RECT& rcInParent)
{
    m_bmpShown.DeleteObject();
    m_rcShown = RECT{};
    CDC dcShown;
    if (!m_bmpShown.CreateCompatibleBitmap(hDC, rcClient.right, rcClient.bottom) || !dcShown.CreateCompatibleDC(hDC))
        return false;
    bool bDrawn = false;
    {
        CSelectGuard select(dcShown, m_bmpShown.GetSafeHandle());
        bDrawn = select.Selected() &&
                 ::SendMessageA(::GetParent(hWnd), WM_KX_DRAW_BENEATH, reinterpret_cast<WPARAM>(dcShown.GetSafeHdc()),
                                reinterpret_cast<LPARAM>(&rcInParent)) == TRUE &&
                 DrawImage(dcShown, rcClient);
    }  // selected out: a bitmap still selected cannot be deleted
    if (!bDrawn)
        return m_bmpShown.DeleteObject(), false;
    m_rcShown = rcInParent;
    return true;
}

bool CHolderPhoto::DrawImage(HDC hDC, const RECT& rc) const
{
    GpGraphics* pGraphics = nullptr;
    if (GdipCreateFromHDC(hDC, &pGraphics) != Ok)
        return false;
    std::unique_ptr<GpGraphics, DeleteGraphicsDeleter> graphics(pGraphics);  // deleted before the DC is released
    return GdipDrawImageRectI(pGraphics, m_pImage, 0, 0, rc.right, rc.bottom) == Ok;
}
