// The main window's kept picture: whether made ahead on a thread, at the
// first paint, or again for a new size, the copy it draws from is the
// picture stretched with halftone to the window's size, pixel for pixel.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "live_gdi.h"
#include "mainwnd/KeptPicture.h"
#include "res/resource.h"

namespace
{

// The 32-bit pixels of a memory bitmap of cx x cy that fill drew into.
template <class Fill>
std::vector<DWORD> Pixels(int cx, int cy, Fill fill)
{
    const HDC hScreen = ::GetDC(nullptr);
    const HDC hDC = ::CreateCompatibleDC(hScreen);
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = cx;
    bmi.bmiHeader.biHeight = -cy;  // top-down
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* pBits = nullptr;
    const HBITMAP hBitmap = ::CreateDIBSection(hScreen, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    const HGDIOBJ hOld = ::SelectObject(hDC, hBitmap);
    fill(hDC);
    ::GdiFlush();
    const DWORD* p = static_cast<const DWORD*>(pBits);
    std::vector<DWORD> pixels(p, p + static_cast<size_t>(cx) * cy);
    ::SelectObject(hDC, hOld);
    ::DeleteObject(hBitmap);
    ::DeleteDC(hDC);
    ::ReleaseDC(nullptr, hScreen);
    return pixels;
}

// The picture stretched with halftone straight onto the context.
void StretchDirectly(HDC hDC, SIZE size)
{
    const HBITMAP hPicture = ::LoadBitmapA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDB_BACKGROUND));
    ASSERT_NE(hPicture, nullptr);
    BITMAP bm{};
    ::GetObjectA(hPicture, sizeof bm, &bm);
    const HDC hPictureDC = ::CreateCompatibleDC(hDC);
    const HGDIOBJ hOld = ::SelectObject(hPictureDC, hPicture);
    ::SetStretchBltMode(hDC, HALFTONE);
    ::SetBrushOrgEx(hDC, 0, 0, nullptr);
    ::StretchBlt(hDC, 0, 0, size.cx, size.cy, hPictureDC, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
    ::SelectObject(hPictureDC, hOld);
    ::DeleteDC(hPictureDC);
    ::DeleteObject(hPicture);
}

struct KeptCase
{
    const char* name;
    bool bPreload;
    SIZE prepared;  // {0, 0}: none made ahead
};

class KeptPicture : public ::testing::TestWithParam<KeptCase>
{
};

}  // namespace

TEST_P(KeptPicture, DrawsThePictureStretchedToTheWindowsSize)
{
    const KeptCase& c = GetParam();
    CKeptPicture picture(IDB_BACKGROUND);
    if (c.bPreload)
        picture.Preload();
    if (c.prepared.cx > 0)
        picture.Prepare(c.prepared);
    // The second size is drawn after the first: the copy is made again.
    for (const SIZE size : {SIZE{475, 350}, SIZE{950, 700}})
    {
        const std::vector<DWORD> expected = Pixels(size.cx, size.cy, [&](HDC hDC) { StretchDirectly(hDC, size); });
        const RECT rcAll{0, 0, size.cx, size.cy};
        BOOL bDrawn = FALSE;
        const std::vector<DWORD> drawn =
            Pixels(size.cx, size.cy, [&](HDC hDC) { bDrawn = picture.Draw(hDC, size, rcAll, 0, 0); });
        EXPECT_TRUE(bDrawn) << size.cx;
        EXPECT_TRUE(drawn == expected) << size.cx;
        // A part copied elsewhere is that part of the same copy.
        const RECT rcPart{100, 50, 300, 150};
        const std::vector<DWORD> part = Pixels(200, 100, [&](HDC hDC) { picture.Draw(hDC, size, rcPart, 0, 0); });
        for (int y = 0; y < 100; y += 7)
            for (int x = 0; x < 200; x += 7)
                ASSERT_EQ(part[y * 200 + x], expected[(y + 50) * size.cx + x + 100]) << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Made, KeptPicture,
                         ::testing::Values(KeptCase{"AtTheFirstDraw", false, {0, 0}},
                                           KeptCase{"DecodedAhead", true, {0, 0}},
                                           KeptCase{"DecodedAndStretchedAhead", true, {475, 350}},
                                           KeptCase{"StretchedAheadForAnotherSize", false, {640, 480}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Destroyed while its work ahead still runs: it waits for it and gives
// back every GDI object and context it made.
TEST(KeptPictureLife, EndsWhileWorkAheadRuns)
{
    const auto before = LiveGdiCounts();
    for (int i = 0; i < 5; ++i)
    {
        CKeptPicture picture(IDB_BACKGROUND);
        picture.Preload();
        picture.Prepare(SIZE{950, 700});
    }
    EXPECT_EQ(LiveGdiCounts(), before);
}

// Once stretched, the copy is all it holds: the decoded picture, four times
// the size of a window's copy, is not kept for a size that does not come.
TEST(KeptPictureLife, HoldsOnlyTheCopyOnceStretched)
{
    const auto before = LiveGdiCounts();
    CKeptPicture picture(IDB_BACKGROUND);
    picture.Preload();
    picture.Prepare(SIZE{475, 350});
    const RECT rc{0, 0, 475, 350};
    Pixels(475, 350, [&](HDC hDC) { EXPECT_TRUE(picture.Draw(hDC, SIZE{475, 350}, rc, 0, 0)); });
    EXPECT_EQ(LiveGdiCounts().first, before.first + 1);
}
