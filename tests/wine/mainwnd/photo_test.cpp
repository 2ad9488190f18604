// The holder photo drawn into a transparent label over a patterned parent,
// as the main window draws it: keyed surround, files that must draw
// nothing, and a paint that races the file being rewritten.
#include <objidl.h>  // before gdiplus.h under WIN32_LEAN_AND_MEAN
#include <gdiplus.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "controls/TransparentStatic.h"
#include "framed_photo.h"
#include "mainwnd/HolderPhoto.h"
#include "pattern_dialog.h"

namespace
{

constexpr COLORREF kInside = RGB(testphoto::kInside.r, testphoto::kInside.g, testphoto::kInside.b);
constexpr COLORREF kAlmostWhite = RGB(testphoto::kAlmostWhite.r, testphoto::kAlmostWhite.g, testphoto::kAlmostWhite.b);

// GDI+ for the whole test program, as the main window has it for its life.
class CGdiplusEnv : public ::testing::Environment
{
public:
    void SetUp() override
    {
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&m_token, &input, nullptr);
    }
    void TearDown() override { Gdiplus::GdiplusShutdown(m_token); }

private:
    ULONG_PTR m_token = 0;
};
const auto* const g_gdiplus = ::testing::AddGlobalTestEnvironment(new CGdiplusEnv);

bool WriteFileBytes(const std::string& path, const std::vector<BYTE>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = bytes.empty() || std::fwrite(bytes.data(), bytes.size(), 1, f) == 1;
    return std::fclose(f) == 0 && ok;
}

std::wstring Wide(const std::string& s)
{
    return std::wstring(s.begin(), s.end());  // ASCII paths only
}

class PhotoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char dir[MAX_PATH];
        ::GetTempPathA(MAX_PATH, dir);
        m_path = std::string(dir) + "kx_photo_test_" + std::to_string(::GetCurrentProcessId()) + ".bmp";
    }
    void TearDown() override { ::DeleteFileA(m_path.c_str()); }

    // Draws the photo in every paint of the parent, as the main window does
    // while a card is shown, then runs body.
    void RunDialog(const std::function<void(CPatternDlg&)>& body)
    {
        CPatternDlg dlg([&](CPatternDlg& d) {
            m_label.SubclassDlgItem(IDC_T_PHOTO, &d);
            d.m_onPaint = [this](CPatternDlg&) { DrawPhoto(); };
            d.Show();
            body(d);
        });
        dlg.Run();
    }

    void DrawPhoto()
    {
        m_label.InvalidateRect(nullptr, TRUE);
        m_label.UpdateWindow();
        CHolderPhoto photo;
        m_bLoaded = photo.Load(Wide(m_path));
        if (m_bLoaded)
            photo.Draw(m_label);
    }

    // Repaints the parent, photo included, and reads the photo's pixels.
    CPixels Repaint(CPatternDlg& dlg)
    {
        ::RedrawWindow(dlg.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        Pump(20);
        return CPixels(dlg.m_hWnd, kRcPhoto);
    }

    std::string m_path;
    CTransparentStatic m_label;
    bool m_bLoaded = false;
};

// The photo's pixel at a point of the control, scaled as drawn.
COLORREF Pattern(int x, int y)
{
    return PatternAt(kRcPhoto.left + x, kRcPhoto.top + y);
}

TEST_F(PhotoTest, NearWhiteSurroundShowsTheParentAndTheRestKeepsItsColours)
{
    ASSERT_TRUE(WriteFileBytes(m_path, sim::EncodeBmp24(testphoto::FramedPhoto())));
    RunDialog([&](CPatternDlg& dlg) {
        const CPixels px = Repaint(dlg);
        SaveShot(dlg.m_hWnd, "photo_keyed");
        EXPECT_TRUE(m_bLoaded);
        // The control is 96 x 120: 2.4 times the photo each way.
        const int cx = px.Width(), cy = px.Height();
        const struct
        {
            const char* what;
            int x, y;
            COLORREF expected;
        } points[] = {
            {"white frame, top left", 3, 3, Pattern(3, 3)},
            {"white frame, bottom right", cx - 4, cy - 4, Pattern(cx - 4, cy - 4)},
            {"250 ring", cx / 2, 19, Pattern(cx / 2, 19)},
            {"249 ring", cx / 2, 27, kAlmostWhite},
            {"inside", cx / 2, cy / 2, kInside},
        };
        for (const auto& p : points)
            EXPECT_EQ(px.At(p.x, p.y), p.expected) << p.what << " at " << p.x << "," << p.y;
    });
}

// The photo is blended over the parent's picture once per card: later
// paints copy the result, the same pixels, and a new card blends again.
TEST_F(PhotoTest, RepaintsCopyThePhotoBlendedOnce)
{
    ASSERT_TRUE(WriteFileBytes(m_path, sim::EncodeBmp24(testphoto::FramedPhoto())));
    CHolderPhoto photo;
    ASSERT_TRUE(photo.Load(Wide(m_path)));
    CPatternDlg dlg([&](CPatternDlg& d) {
        m_label.SubclassDlgItem(IDC_T_PHOTO, &d);
        d.m_onPaint = [&](CPatternDlg&) {
            m_label.InvalidateRect(nullptr, TRUE);  // as the main window: erased, then drawn over
            m_label.UpdateWindow();
            photo.Draw(m_label);
        };
        d.Show();
        const CPixels first = Repaint(d);
        int nAsks = d.m_nDrawBeneath;
        const CPixels again = Repaint(d);
        EXPECT_EQ(d.m_nDrawBeneath - nAsks, 1) << "the label's erase alone";
        EXPECT_EQ(first.At(first.Width() / 2, first.Height() / 2), kInside);
        for (int y = 0; y < first.Height(); y += 3)
            for (int x = 0; x < first.Width(); x += 3)
                ASSERT_EQ(again.At(x, y), first.At(x, y)) << x << "," << y;

        ASSERT_TRUE(photo.Load(Wide(m_path)));  // the next card
        nAsks = d.m_nDrawBeneath;
        Repaint(d);
        EXPECT_EQ(d.m_nDrawBeneath - nAsks, 2) << "the erase, and the photo blended again";

        // Moved, the photo is blended over what lies beneath its new place.
        ::MoveWindow(m_label, kRcPhoto.left + 8, kRcPhoto.top, kRcPhoto.right - kRcPhoto.left,
                     kRcPhoto.bottom - kRcPhoto.top, FALSE);
        nAsks = d.m_nDrawBeneath;
        Repaint(d);
        EXPECT_EQ(d.m_nDrawBeneath - nAsks, 2) << "moved";
    });
    dlg.Run();
}

TEST_F(PhotoTest, FilesThatAreNoWholePictureDrawNothing)
{
    const std::vector<BYTE> whole = sim::EncodeBmp24(testphoto::FramedPhoto());
    std::vector<BYTE> huge = whole;
    reinterpret_cast<BITMAPINFOHEADER*>(huge.data() + sizeof(BITMAPFILEHEADER))->biWidth = 0x7FFFFFFF;
    const struct
    {
        const char* what;
        std::vector<BYTE> bytes;
    } cases[] = {
        {"empty", {}},
        {"truncated", std::vector<BYTE>(whole.begin(), whole.begin() + whole.size() / 2)},
        {"not a picture", std::vector<BYTE>(5000, 'x')},
        {"header claims an enormous size", huge},
    };
    RunDialog([&](CPatternDlg& dlg) {
        for (const auto& c : cases)
        {
            ASSERT_TRUE(WriteFileBytes(m_path, c.bytes));
            const CPixels px = Repaint(dlg);
            EXPECT_FALSE(m_bLoaded) << c.what;
            int nForeign = 0;
            for (int y = 0; y < px.Height(); ++y)
                for (int x = 0; x < px.Width(); ++x)
                    nForeign += px.At(x, y) != Pattern(x, y);
            EXPECT_EQ(nForeign, 0) << c.what;
        }
        ::DeleteFileA(m_path.c_str());
        Repaint(dlg);
        EXPECT_FALSE(m_bLoaded) << "missing";
    });
}

// The reader library rewrites the photo in place while paints read it:
// each paint shows the whole photo or nothing, never half of one.
TEST_F(PhotoTest, PaintsRacingARewriteShowAWholePhotoOrNone)
{
    const std::vector<BYTE> whole =
        sim::EncodeBmp24(sim::Image(testphoto::kWidth, testphoto::kHeight, testphoto::kInside));
    ASSERT_TRUE(WriteFileBytes(m_path, whole));
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        while (!stop)
        {
            HANDLE h =
                ::CreateFileA(m_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, CREATE_ALWAYS, 0, nullptr);
            if (h == INVALID_HANDLE_VALUE)
                continue;
            DWORD n = 0;
            const DWORD half = static_cast<DWORD>(whole.size() / 2);
            ::WriteFile(h, whole.data(), half, &n, nullptr);
            ::Sleep(1);
            ::WriteFile(h, whole.data() + half, static_cast<DWORD>(whole.size()) - half, &n, nullptr);
            ::CloseHandle(h);
        }
    });
    RunDialog([&](CPatternDlg& dlg) {
        // Scaled with interpolation, the photo's edge rows blend with the
        // parent: its inside is what shows whether it was drawn whole.
        int nWhole = 0, nNone = 0, nOther = 0;
        for (int i = 0; i < 150; ++i)
        {
            const CPixels px = Repaint(dlg);
            int nInside = 0, nInsidePhoto = 0, nPattern = 0;
            for (int y = 0; y < px.Height(); ++y)
                for (int x = 0; x < px.Width(); ++x)
                {
                    nPattern += px.At(x, y) == Pattern(x, y);
                    const bool bInside = x >= 3 && y >= 3 && x < px.Width() - 3 && y < px.Height() - 3;
                    nInside += bInside;
                    nInsidePhoto += bInside && px.At(x, y) == kInside;
                }
            const bool bWhole = nInsidePhoto == nInside;
            const bool bNone = nPattern == px.Width() * px.Height();
            nWhole += bWhole;
            nNone += bNone;
            nOther += !bWhole && !bNone;
        }
        stop = true;
        EXPECT_EQ(nOther, 0) << nWhole << " whole, " << nNone << " none";
        EXPECT_GT(nWhole, 0);
    });
    writer.join();
}

}  // namespace
