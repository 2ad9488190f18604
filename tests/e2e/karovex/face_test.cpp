// The main window's face, read off the screen: where the window and its
// controls are for the screen it runs on, the picture under them, the text
// colours and the band that drags the window.
#include "face_run.h"

using namespace uidrv;

namespace
{

// Points of the picture no control covers: the title band's and the
// field's, every few pixels, compared with the picture stretched here.
struct PictureCheck
{
    int nBand = 0, nBandWrong = 0, nField = 0, nFieldWrong = 0;
};
PictureCheck CheckPicture(const CScreenImage& shown, const CScreenImage& picture, const ExpectedLayout& layout)
{
    const int band = DragBandBottom(shown.Height());
    PictureCheck check;
    for (int y = 1; y < shown.Height(); y += 5)
        for (int x = 1; x < shown.Width(); x += 5)
        {
            const POINT pt{x, y};
            bool bCovered = false;
            for (const auto& c : layout.controls)
            {
                RECT rc = c.rc;
                InflateRect(&rc, 2, 2);
                bCovered = bCovered || PtInRect(&rc, pt);
            }
            if (bCovered)
                continue;
            const bool bWrong = !Near(shown.Pixel(x, y), picture.Pixel(x, y), 2);
            (y < band ? check.nBand : check.nField)++;
            (y < band ? check.nBandWrong : check.nFieldWrong) += bWrong;
        }
    return check;
}

TEST_F(FaceRun, WindowAndControlsAreLaidOutForTheScreen)
{
    ASSERT_TRUE(StartAndSettle(CScenario().Poll("-2 repeat"), 1));
    RECT rcWindow;
    GetWindowRect(m_hwndMain, &rcWindow);
    EXPECT_TRUE(EqualRect(&rcWindow, &m_pLayout->window))
        << rcWindow.left << "," << rcWindow.top << "," << rcWindow.right << "," << rcWindow.bottom;
    const auto controls = ListControls(m_hwndMain);
    ASSERT_EQ(controls.size(), 17u);
    for (const auto& control : controls)
    {
        const RECT expected = Expected(control.id);
        EXPECT_TRUE(EqualRect(&control.rect, &expected))
            << "control " << control.id << " at " << control.rect.left << "," << control.rect.top << " "
            << control.rect.right - control.rect.left << "x" << control.rect.bottom - control.rect.top;
    }
}

// The picture fills the window, band and field, and comes back whole after
// a repaint that erases and after the window was covered and uncovered:
// never the dialog's own colour over it.
TEST_F(FaceRun, PictureCoversTheWindowThroughErasesAndUncovering)
{
    ASSERT_TRUE(StartAndSettle(CScenario().Poll("-2 repeat"), 1));
    RECT rc;
    GetClientRect(m_hwndMain, &rc);
    const CScreenImage picture = StretchedBackground(AppDir() + "Karovex.exe", rc.right, rc.bottom);
    ASSERT_EQ(picture.Width(), rc.right);

    const auto expectWhole = [&](const char* when) {
        const PictureCheck check = CheckPicture(ShotOfWindow(), picture, *m_pLayout);
        EXPECT_GT(check.nBand, 100) << when;
        EXPECT_GT(check.nField, 1000) << when;
        EXPECT_EQ(check.nBandWrong, 0) << when << ": title band";
        EXPECT_EQ(check.nFieldWrong, 0) << when << ": field";
    };
    expectWhole("after start");

    RedrawWindow(m_hwndMain, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    Sleep(500);
    expectWhole("after a repaint with erase");

    // A window of ours over the program's, then gone again.
    RECT rcScreen;
    GetWindowRect(m_hwndMain, &rcScreen);
    HWND hCover = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "STATIC", "", WS_POPUP | WS_VISIBLE | SS_BLACKRECT,
                                  rcScreen.left + 40, rcScreen.top + 20, (rcScreen.right - rcScreen.left) / 2,
                                  (rcScreen.bottom - rcScreen.top) / 2, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(hCover);
    const auto pump = [](DWORD ms) {
        WaitUntil(
            [] {
                MSG msg;
                while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
                    DispatchMessageA(&msg);
                return false;
            },
            ms);
    };
    pump(300);
    const PictureCheck covered = CheckPicture(ShotOfWindow(), picture, *m_pLayout);
    DestroyWindow(hCover);
    // The window manager's doing, not the program's; without it the check
    // below proves nothing.
    ASSERT_GT(covered.nFieldWrong, 1000) << "precondition: our window was not put over the program's";
    pump(600);
    expectWhole("after being uncovered");
}

// Each text in its colour and in no other. Text is smoothed: every pixel it
// touched lies between the picture and its colour, and some are mostly its
// colour. A status line in black is not toward the blue at all over the dark
// field; a holder field in the blue never gets halfway to black in green or
// blue.
TEST_F(FaceRun, StatusLinesInTheirBlueAndHolderFieldsInBlack)
{
    struct Group
    {
        const char* what;
        std::vector<int> ids;
        COLORREF colour;
        int minPixels;  // mostly of its colour in each (a lone 10-pixel 汉 has 7)
    };
    const Group groups[] = {
        {"status line", {IDC_READER_STATE, IDC_MESSAGE}, kStatusColour, 40},
        {"holder field",
         {IDC_NAME, IDC_SEX, IDC_NATION, IDC_BIRTH_YEAR, IDC_ADDRESS, IDC_ID_NUMBER, IDC_ISSUER, IDC_VALIDITY},
         kBlack,
         3},
    };
    CScenario scenario;
    scenario.Poll("-2 1:A -2 repeat").Card("A", kCardA);
    ASSERT_TRUE(StartAndSettle(scenario, 2));
    RECT rc;
    GetClientRect(m_hwndMain, &rc);
    const CScreenImage picture = StretchedBackground(AppDir() + "Karovex.exe", rc.right, rc.bottom);
    for (const Group& group : groups)
        for (const int id : group.ids)
        {
            SCOPED_TRACE(testing::Message() << group.what << " " << id);
            const RECT rcLabel = Expected(id);
            const TextInk ink = ReadTextInk(ShotOf(id), picture, {rcLabel.left, rcLabel.top}, group.colour);
            EXPECT_GT(ink.nStrong, group.minPixels);
            EXPECT_EQ(ink.nForeign, 0);
        }
}

TEST_F(FaceRun, TopBandDragsTheWindow)
{
    ASSERT_TRUE(StartAndSettle(CScenario().Poll("-2 repeat"), 1));
    RECT rcBefore;
    GetWindowRect(m_hwndMain, &rcBefore);
    const int band = DragBandBottom(rcBefore.bottom - rcBefore.top);
    const auto hitTest = [&](int x, int y) {
        DWORD_PTR result = 0;
        SendMessageTimeoutA(m_hwndMain, WM_NCHITTEST, 0, MAKELPARAM(x, y), SMTO_NORMAL, kMessageTimeoutMs, &result);
        return static_cast<LRESULT>(result);
    };
    const int x = rcBefore.left + 300;
    EXPECT_EQ(hitTest(x, rcBefore.top), HTCAPTION);
    EXPECT_EQ(hitTest(x, rcBefore.top + band - 1), HTCAPTION) << "the band's last row";
    EXPECT_EQ(hitTest(x, rcBefore.top + band), HTCLIENT) << "one row lower";

    const POINT from{x, rcBefore.top + band / 2};
    ASSERT_TRUE(MouseDrag(from, POINT{from.x + 60, from.y + 40}));
    RECT rcAfter{};
    EXPECT_TRUE(WaitUntil(
        [&] {
            GetWindowRect(m_hwndMain, &rcAfter);
            return rcAfter.left == rcBefore.left + 60 && rcAfter.top == rcBefore.top + 40;
        },
        kWaitMs))
        << "window at " << rcAfter.left << "," << rcAfter.top;
    EXPECT_EQ(rcAfter.right - rcAfter.left, rcBefore.right - rcBefore.left);

    // Dragged by the field below the band, it stays where it is.
    MouseDrag(POINT{x, rcAfter.top + band + 5}, POINT{x + 60, rcAfter.top + band + 45});
    Sleep(300);
    RECT rcStill;
    GetWindowRect(m_hwndMain, &rcStill);
    EXPECT_TRUE(EqualRect(&rcStill, &rcAfter));
}

// A repaint draws from what the window keeps (the picture stretched to its
// size, the holder photo of the card on screen, the labels' background
// taken from that picture): the whole window comes out as the paints that
// made those copies drew it, pixel for pixel.
TEST_F(FaceRun, RepaintsFromTheKeptCopiesDrawWhatTheFirstPaintsDrew)
{
    ASSERT_TRUE(StartAndSettle(CScenario().Poll("-2 1:demo1 0 repeat"), 3));
    const CScreenImage first = ShotOfWindow();
    for (int i = 0; i < 5; ++i)
    {
        RedrawWindow(m_hwndMain, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        Sleep(50);
    }
    Sleep(300);
    const CScreenImage again = ShotOfWindow();
    ASSERT_EQ(again.Width(), first.Width());
    ASSERT_EQ(again.Height(), first.Height());
    int nDiffering = 0;
    for (int y = 0; y < first.Height(); ++y)
        for (int x = 0; x < first.Width(); ++x)
            nDiffering += first.Pixel(x, y) != again.Pixel(x, y);
    EXPECT_EQ(nDiffering, 0);
    if (nDiffering)
    {
        first.SavePng(AppDir() + "first.png");
        again.SavePng(AppDir() + "again.png");
    }
}

}  // namespace
