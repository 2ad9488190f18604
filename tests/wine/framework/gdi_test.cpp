// GDI objects own their handles; guards put back what they selected.
#include <gtest/gtest.h>

#include "framework/afxwin.h"

namespace {

TEST(Gdi, PointFontHeightFollowsTheScreenDpi)
{
    HDC hScreen = ::GetDC(nullptr);
    const int dpiY = ::GetDeviceCaps(hScreen, LOGPIXELSY);
    ::ReleaseDC(nullptr, hScreen);
    for (int tenths : {200, 130, 110, 73})
    {
        CFont font;
        ASSERT_TRUE(font.CreatePointFont(tenths, "Arial"));
        LOGFONTA lf{};
        ::GetObjectA(font.GetSafeHandle(), sizeof lf, &lf);
        EXPECT_EQ(lf.lfHeight, -::MulDiv(tenths, dpiY, 720)) << tenths;
        EXPECT_EQ(lf.lfWeight, 0);
        EXPECT_EQ(lf.lfCharSet, DEFAULT_CHARSET);
    }
}

TEST(Gdi, SelectGuardPutsThePreviousObjectBack)
{
    CDC memDC;
    ASSERT_TRUE(memDC.CreateCompatibleDC(nullptr));
    HGDIOBJ hOriginal = ::GetCurrentObject(memDC, OBJ_BITMAP);
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(memDC, 4, 4));
    {
        CSelectGuard select(memDC, bitmap.GetSafeHandle());
        EXPECT_TRUE(select.Selected());
        EXPECT_EQ(::GetCurrentObject(memDC, OBJ_BITMAP), bitmap.GetSafeHandle());
    }
    EXPECT_EQ(::GetCurrentObject(memDC, OBJ_BITMAP), hOriginal);
    CSelectGuard none(memDC, nullptr);
    EXPECT_FALSE(none.Selected());
}

TEST(Gdi, ObjectsReleaseTheirHandles)
{
    HGDIOBJ hHeld;
    {
        CBitmap bitmap;
        HDC hScreen = ::GetDC(nullptr);
        ASSERT_TRUE(bitmap.CreateCompatibleBitmap(hScreen, 2, 2));
        ::ReleaseDC(nullptr, hScreen);
        hHeld = bitmap.GetSafeHandle();
        EXPECT_EQ(::GetObjectType(hHeld), static_cast<DWORD>(OBJ_BITMAP));
    }
    EXPECT_EQ(::GetObjectType(hHeld), 0u);  // deleted with its owner
}

TEST(Gdi, LoadBitmapsStopsWhenTheNormalImageIsMissing)
{
    CBitmapButton button;
    EXPECT_FALSE(button.LoadBitmaps(4242, 4243));
}

}  // namespace
