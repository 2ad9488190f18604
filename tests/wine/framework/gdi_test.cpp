// GDI objects own their handles; guards put back what they selected.
#include <gtest/gtest.h>

#include <utility>

#include "framework/afxwin.h"
#include "live_gdi.h"

namespace
{

TEST(Gdi, PointFontHeightFollowsTheScreenDpi)
{
    HDC hScreen = ::GetDC(nullptr);
    const int dpiY = ::GetDeviceCaps(hScreen, LOGPIXELSY);
    ::ReleaseDC(nullptr, hScreen);
    // Sizes are in tenths of a point and an inch has 72 points, hence 720. MulDiv rounds to the
    // nearest: at 96 dpi the heights are -27, -17, -15 and -10, so both rounding directions are
    // tried. A negative height asks for the character height, without internal leading.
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
    // A new memory DC already holds a small default bitmap, and that is the one the guard must
    // bring back.
    HGDIOBJ hOriginal = ::GetCurrentObject(memDC, OBJ_BITMAP);
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(memDC, 4, 4));
    {
        CSelectGuard select(memDC, bitmap.GetSafeHandle());
        EXPECT_TRUE(select.Selected());
        EXPECT_EQ(::GetCurrentObject(memDC, OBJ_BITMAP), bitmap.GetSafeHandle());
    }
    EXPECT_EQ(::GetCurrentObject(memDC, OBJ_BITMAP), hOriginal);
    // A null handle selects nothing, and Selected() tells the caller so.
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
        // Shows the handle was live first, so the zero after the block can only come from its
        // deletion.
        EXPECT_EQ(::GetObjectType(hHeld), static_cast<DWORD>(OBJ_BITMAP));
    }
    EXPECT_EQ(::GetObjectType(hHeld), 0u);  // deleted with its owner
}

// The live counts rise with each handle an owner takes and fall when it is
// given back; replacing a handle or failing to make one changes nothing.
TEST(Gdi, LiveCountsFollowTheHandlesHeld)
{
    // The first number counts GDI objects and the second counts DCs, as the checks below use them.
    const auto counts = LiveGdiCounts;
    const auto before = counts();
    {
        CClientDC screen(nullptr);
        CDC memDC;
        ASSERT_TRUE(memDC.CreateCompatibleDC(screen));
        ASSERT_TRUE(memDC.CreateCompatibleDC(screen));  // the first one deleted
        CBitmap bitmap;
        ASSERT_TRUE(bitmap.CreateCompatibleBitmap(screen, 2, 2));
        ASSERT_TRUE(bitmap.CreateCompatibleBitmap(screen, 3, 3));
        CBitmap missing;
        EXPECT_FALSE(missing.LoadBitmap(4242));
        // One object is the 3 x 3 bitmap, which replaced the 2 x 2 one; the failed load adds none.
        // The two DCs are the screen's and the memory DC, whose second creation replaced the
        // first.
        EXPECT_EQ(counts(), std::make_pair(before.first + 1, before.second + 2));
        bitmap.DeleteObject();
        EXPECT_EQ(counts().first, before.first);
    }
    // The DCs are given back only at the end of the block, so the whole pair is compared here.
    EXPECT_EQ(counts(), before);
}

TEST(Gdi, LoadBitmapsStopsWhenTheNormalImageIsMissing)
{
    CBitmapButton button;
    EXPECT_FALSE(button.LoadBitmaps(4242, 4243));
}

// A bitmap button of the framework's own: one solid 4 x 4 image per slot.
class CSlotButton : public CBitmapButton
{
public:
    // Four different colours, so that a single pixel tells which slot was drawn.
    static constexpr COLORREF kNormal = RGB(0, 160, 0), kSel = RGB(160, 0, 0), kFocus = RGB(0, 0, 160),
                              kDisabled = RGB(90, 90, 90);
    CSlotButton()
    {
        const struct
        {
            CBitmap* pSlot;
            COLORREF cr;
        } slots[] = {
            {&m_bitmap, kNormal}, {&m_bitmapSel, kSel}, {&m_bitmapFocus, kFocus}, {&m_bitmapDisabled, kDisabled}};
        for (const auto& s : slots)
            Fill(*s.pSlot, s.cr);
    }

private:
    // ASSERT_TRUE returns from the function on failure, which Google Test allows only in one
    // returning void and not in a constructor. A failure here ends this slot's fill, and the
    // constructor goes on with the next.
    static void Fill(CBitmap& bitmap, COLORREF cr)
    {
        CClientDC dcScreen(nullptr);
        CDC memDC;
        ASSERT_TRUE(bitmap.CreateCompatibleBitmap(dcScreen, 4, 4) && memDC.CreateCompatibleDC(dcScreen));
        CSelectGuard select(memDC, bitmap.GetSafeHandle());
        const CGdiObject brush(::CreateSolidBrush(cr));
        const RECT rc{0, 0, 4, 4};
        ::FillRect(memDC, &rc, static_cast<HBRUSH>(brush.GetSafeHandle()));
    }
};

// The states are combined to show the order of choice: selected wins over focus, and focus over
// disabled. With all three flags set the selected image appears; without selected, the focus image
// does.
TEST(Gdi, BitmapButtonDrawsTheFirstImageWhoseStateAppliesAtItsOwnSize)
{
    constexpr COLORREF kUntouched = RGB(1, 2, 3);
    const struct
    {
        UINT nState;
        COLORREF crShown;
    } cases[] = {
        {0, CSlotButton::kNormal},
        {ODS_SELECTED | ODS_FOCUS | ODS_DISABLED, CSlotButton::kSel},
        {ODS_FOCUS | ODS_DISABLED, CSlotButton::kFocus},
        {ODS_DISABLED, CSlotButton::kDisabled},
    };
    CSlotButton button;
    for (const auto& c : cases)
    {
        CDC dc;
        ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
        CBitmap target;
        ASSERT_TRUE(target.CreateCompatibleBitmap(CClientDC(nullptr), 16, 16));
        CSelectGuard select(dc, target.GetSafeHandle());
        ::SetPixel(dc, 8, 8, kUntouched);
        DRAWITEMSTRUCT dis{ODT_BUTTON, 0, 0, ODA_DRAWENTIRE, c.nState, nullptr, dc, {0, 0, 16, 16}, 0};
        button.DrawItem(&dis);
        // Point (1, 1) lies within the 4 x 4 image, so it shows the chosen slot's colour.
        EXPECT_EQ(::GetPixel(dc, 1, 1), c.crShown) << c.nState;
        EXPECT_EQ(::GetPixel(dc, 8, 8), kUntouched) << c.nState;
    }
}

}  // namespace
