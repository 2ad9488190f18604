/*
 * Checks the window layout arithmetic against worked numbers for a range of screen shapes. The
 * main path turns the whole screen's size into a scale, lowers that scale if the 950 x 700 design
 * would pass the work area, and centres the window in the space left. The finished window
 * rectangle then gives the places of the buttons, status lines and grid items. Sizes are truncated
 * to whole pixels on the way, so an expected value is often one less than a rounded one. Smaller
 * tests cover the DPI factor, the drag band and the minimized icon.
 */
#include "core/layout.h"

#include <gtest/gtest.h>

#include <ostream>

// Lets gtest print a readable rectangle when a comparison fails, instead of its raw bytes. It
// stays outside the unnamed namespace below so that argument-dependent lookup can find it.
std::ostream& operator<<(std::ostream& os, const KxRect& r)
{
    return os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

std::ostream& operator<<(std::ostream& os, const KxPlacement& p)
{
    return os << "(" << p.x << ", " << p.y << " " << p.cx << "x" << p.cy << ")";
}

namespace
{

// The grid rectangles of the name and the photo, as the layout places them.
constexpr KxGridRect kGridName{198, 346, 200, 44};
// The values are left, top, width and height in grid units, not edges: the photo's right edge is
// 491 + 186 = 677.
constexpr KxGridRect kGridPhoto{491, 350, 186, 229};

// The window is given by its edges on the screen. The placements are x, y, width and height
// counted from the window's own corner, so they depend on its size and not on its position.
struct ScreenCase
{
    const char* what;
    int32_t cx, cy;
    KxRect workArea;
    double scale;
    KxRect window;
    KxPlacement firstButton;
    KxPlacement readerState;
    int32_t messageY;
    KxPlacement name, photo;
};

// The 2560x1080 row, traced: 950 * 4/3 = 1266.67 gives a width of 1266 and 700 * 4/3 = 933.33 a
// height of 933. The left edge is (2560 - 1266) / 2 = 647 and the top (1040 - 933) / 2 = 53.
const ScreenCase kScreens[] = {
    {"1920x1080, taskbar at the bottom (the worked example)",
     1920,
     1080,
     {0, 0, 1920, 1040},
     1.0,
     {485, 170, 1435, 870},
     {465, 566, 116, 116},
     {39, 586, 393, 43},
     630,
     {129, 230, 131, 29},
     {321, 233, 121, 152}},
    {"1920x1080, taskbar at the top: offsets from the screen origin",
     1920,
     1080,
     {0, 40, 1920, 1080},
     1.0,
     {485, 170, 1435, 870},
     {465, 566, 116, 116},
     {39, 586, 393, 43},
     630,
     {129, 230, 131, 29},
     {321, 233, 121, 152}},
    {"1366x768, a little wider than 16:9: the width rule",
     1366,
     768,
     {0, 0, 1366, 728},
     1366 / 1920.0,
     {345, 115, 1020, 613},
     {330, 403, 82, 82},
     {27, 417, 279, 30},
     448,
     {92, 164, 93, 20},
     {228, 166, 86, 108}},
    {"1280x1024: the height rule",
     1280,
     1024,
     {0, 0, 1280, 984},
     1024 / 1080.0,
     {190, 160, 1090, 823},
     {440, 536, 110, 110},
     {37, 555, 372, 41},
     597,
     {122, 218, 124, 27},
     {304, 221, 115, 144}},
    {"2560x1080: the width rule, 4/3",
     2560,
     1080,
     {0, 0, 2560, 1040},
     4.0 / 3.0,
     {647, 53, 1913, 986},
     {619, 755, 155, 155},
     {52, 781, 523, 57},
     839,
     {172, 307, 174, 39},
     {428, 311, 162, 203}},
    {"3840x1080 (32:9): the design at 2.0 would pass the work area, so it fits its height",
     3840,
     1080,
     {0, 0, 3840, 1040},
     1040 / 700.0,
     {1214, 0, 2625, 1040},
     {690, 841, 173, 173},
     {58, 871, 583, 64},
     936,
     {192, 342, 194, 43},
     {477, 346, 180, 226}},
    {"3840x2160, exactly 16:9: the height rule",
     3840,
     2160,
     {0, 0, 3840, 2120},
     2.0,
     {970, 360, 2870, 1760},
     {930, 1133, 233, 233},
     {78, 1173, 786, 86},
     1260,
     {259, 461, 262, 58},
     {643, 466, 243, 305}},
};

TEST(Layout, ScreensPlaceWindowButtonsAndLabels)
{
    for (const auto& c : kScreens)
    {
        SCOPED_TRACE(c.what);
        // The order matters: the whole screen picks the width or height rule first, and the work
        // area can then only lower the result. Feeding the work area to both steps would change
        // the scale wherever a taskbar takes space.
        const double scale = FitScaleToWorkArea(ScreenScale(c.cx, c.cy), c.workArea);
        EXPECT_DOUBLE_EQ(scale, c.scale);
        const KxRect window = PlaceMainWindow(scale, c.workArea);
        EXPECT_EQ(window, c.window);

        const auto buttons = LayoutButtonPlacements(window);
        for (int i = 0; i < 4; ++i)
        {
            // The four buttons stand edge to edge, stepped by the truncated width: 465, 581, 697
            // and 813 on the first screen.
            const KxPlacement expected{c.firstButton.x + i * c.firstButton.cx, c.firstButton.y, c.firstButton.cx,
                                       c.firstButton.cy};
            EXPECT_EQ(buttons[i], expected) << "button " << i;
        }
        const auto status = LayoutStatusPlacements(window);
        EXPECT_EQ(status[0], c.readerState);
        // The message line shares its left edge and size with the reader state; only the top
        // differs.
        EXPECT_EQ(status[1], (KxPlacement{c.readerState.x, c.messageY, c.readerState.cx, c.readerState.cy}));
        EXPECT_EQ(PlaceOnGrid(kGridName, window), c.name);
        EXPECT_EQ(PlaceOnGrid(kGridPhoto, window), c.photo);
    }
}

// Portrait shows the fit by width: 1080x1920 takes the height rule, 1920 / 1080 = 1.78, which
// would make the window 1688 pixels wide, so the scale drops to 1080 / 950.
TEST(Layout, ScaleIsFittedOnlyWhereTheDesignWouldPassTheWorkArea)
{
    const struct
    {
        const char* what;
        int32_t cx, cy;
        KxRect workArea;
        double scale;
    } cases[] = {
        {"1920x1080, taskbar: kept", 1920, 1080, {0, 0, 1920, 1040}, 1.0},
        {"1366x768, taskbar: kept", 1366, 768, {0, 0, 1366, 728}, 1366 / 1920.0},
        {"2560x1440, taskbar: kept", 2560, 1440, {0, 0, 2560, 1400}, 1440 / 1080.0},
        {"3840x2160, taskbar: kept", 3840, 2160, {0, 0, 3840, 2120}, 2.0},
        {"2560x1080 (21:9), taskbar: kept", 2560, 1080, {0, 0, 2560, 1040}, 2560 / 1920.0},
        {"3840x1080 (32:9), taskbar: by height", 3840, 1080, {0, 0, 3840, 1040}, 1040 / 700.0},
        {"3840x1080 (32:9), no taskbar: by height", 3840, 1080, {0, 0, 3840, 1080}, 1080 / 700.0},
        {"5120x1440 (32:9), taskbar: by height", 5120, 1440, {0, 0, 5120, 1400}, 2.0},
        {"1080x1920 portrait: by width", 1080, 1920, {0, 0, 1080, 1880}, 1080 / 950.0},
        {"1080x1920 portrait, taskbar at its side: the work area's width",
         1080,
         1920,
         {80, 0, 1080, 1920},
         1000 / 950.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(FitScaleToWorkArea(ScreenScale(c.cx, c.cy), c.workArea), c.scale) << c.what;
}

TEST(Layout, ScaleIsKeptWhenTheWindowJustFits)
{
    // Exactly the work area's size keeps the scale; one pixel less fits anew.
    EXPECT_DOUBLE_EQ(FitScaleToWorkArea(1.0, {0, 0, 950, 700}), 1.0);
    EXPECT_DOUBLE_EQ(FitScaleToWorkArea(1.0, {0, 0, 950, 699}), 699 / 700.0);
    EXPECT_DOUBLE_EQ(FitScaleToWorkArea(1.0, {0, 0, 949, 700}), 949 / 950.0);
    // The truncated size counts: 1.0014 x 700 = 700.98 is still 700 rows.
    EXPECT_DOUBLE_EQ(FitScaleToWorkArea(1.0014, {0, 0, 952, 700}), 1.0014);
}

TEST(Layout, ExactlySixteenByNineTakesTheHeightRule)
{
    // 1920 x 1080 is exactly 16:9; a screen one pixel wider is not.
    EXPECT_DOUBLE_EQ(ScreenScale(1920, 1080), 1.0);
    // One more column switches to the width rule: 1921 / 1920 instead of 1080 / 1080.
    EXPECT_DOUBLE_EQ(ScreenScale(1921, 1080), 1921 / 1920.0);
    // A 4:3 screen is narrower than 16:9, so its height decides.
    EXPECT_DOUBLE_EQ(ScreenScale(1600, 1200), 1200 / 1080.0);
}

TEST(Layout, OddDifferencesAreHalvedTowardZero)
{
    // 950 x 700 design at scale 1: work area differences of 341 and -361.
    const KxRect wide = PlaceMainWindow(1.0, {0, 0, 950 + 341, 700 - 361});
    EXPECT_EQ(wide.left, 170);
    // -361 / 2 is -180.5; rounding down, as a right shift does, would give -181.
    EXPECT_EQ(wide.top, -180);
    EXPECT_EQ(wide.Width(), 950);
    EXPECT_EQ(wide.Height(), 700);
}

TEST(Layout, WindowSizeTruncates)
{
    // 1366 / 1920 * 700 = 498.02, * 950 = 675.89.
    const KxRect rc = PlaceMainWindow(1366 / 1920.0, {0, 0, 1366, 768});
    EXPECT_EQ(rc.Width(), 675);
    EXPECT_EQ(rc.Height(), 498);
    // 1024 / 1080 * 950 = 900.74 and * 700 = 663.70; rounding would give 901 and 664.
    const KxRect tall = PlaceMainWindow(1024 / 1080.0, {0, 0, 1280, 1024});
    EXPECT_EQ(tall.Width(), 900);
    EXPECT_EQ(tall.Height(), 663);
}

TEST(Layout, EachGridValueIsScaledOnItsOwn)
{
    // The photo at 950 x 700: the width is 186 scaled (121), not the scaled
    // right edge 491 + 186 = 677 (443) less the scaled left (321).
    const KxRect window{0, 0, 950, 700};
    EXPECT_EQ(PlaceOnGrid({491, 350, 186, 229}, window), (KxPlacement{321, 233, 121, 152}));
    // Taking the width from the two edges would give 443 - 321 = 122, one pixel more than the 121
    // above.
    EXPECT_EQ(PlaceOnGrid({677, 579, 0, 0}, window).x, 443);
}

TEST(Layout, DpiScale)
{
    // The factor is the DPI over 96.
    EXPECT_DOUBLE_EQ(DpiScale(96), 1.0);
    EXPECT_DOUBLE_EQ(DpiScale(144), 1.5);
    EXPECT_DOUBLE_EQ(DpiScale(120), 1.25);
}

TEST(Layout, DragBandIsTheTop85Of1050Rows)
{
    const struct
    {
        // The band is height * 85 / 1050, truncated: 700 gives 56.67 and so 56, 525 gives 42.5 and
        // so 42.
        int32_t height, band;
    } cases[] = {{700, 56}, {1050, 85}, {525, 42}, {498, 40}, {1400, 113}, {0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(DragBandBottom(c.height), c.band) << "client height " << c.height;
}

TEST(Layout, MinimizedIconIsCentred)
{
    EXPECT_EQ(CenteredIcon(160, 28, 32, 32), (KxPlacement{64, -1, 32, 32}));  // (28 - 32 + 1) / 2 = -1
    // The added 1 moves an odd difference up: (161 - 32 + 1) / 2 = 65, where 129 / 2 would give
    // 64.
    EXPECT_EQ(CenteredIcon(161, 33, 32, 32), (KxPlacement{65, 1, 32, 32}));
}

}  // namespace
