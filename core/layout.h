// The main window's proportional layout: the screen factors, the window's
// size and place, and control positions on the 1450 x 1050 design grid.
// Integer arithmetic is signed 32-bit, product first, quotient truncated
// toward zero; doubles become integers by truncation too.
#pragma once

#include <array>
#include <cstdint>

struct KxRect
{
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    bool operator==(const KxRect& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

// A control's place in its parent's client area: what MoveWindow takes.
struct KxPlacement
{
    int32_t x = 0, y = 0, cx = 0, cy = 0;
    bool operator==(const KxPlacement& o) const { return x == o.x && y == o.y && cx == o.cx && cy == o.cy; }
};

// A rectangle in design-grid units.
struct KxGridRect
{
    int32_t x, y, cx, cy;
};

inline constexpr int32_t kGridWidth = 1450;
inline constexpr int32_t kGridHeight = 1050;

// The screen relative to 1920 x 1080: by width on screens wider than 16:9,
// by height otherwise (exactly 16:9 included).
double ScreenScale(int32_t cxScreen, int32_t cyScreen);
double DpiScale(int32_t dpiX);

// dScale, unless the 950 x 700 design at dScale would pass the work area's
// height or width (a 32:9 screen): then the largest scale at which it fits
// both ways. The window, its controls and its fonts all take this scale.
double FitScaleToWorkArea(double dScale, const KxRect& workArea);

// The 950 x 700 design at dScale, centred in the work area's size but
// measured from the screen's origin (the work area's own left and top are
// not added).
KxRect PlaceMainWindow(double dScale, const KxRect& workArea);

// The four buttons, edge to edge: print, save, record query, exit.
std::array<KxPlacement, 4> LayoutButtonPlacements(const KxRect& window);

// The reader-state line and, one pixel below it, the message line.
std::array<KxPlacement, 2> LayoutStatusPlacements(const KxRect& window);

// One grid rectangle in the window's pixels; each value scaled on its own.
KxPlacement PlaceOnGrid(const KxGridRect& grid, const KxRect& window);

// The band at the top of the client area that drags the window: the top 85
// of the picture's 1050 rows, scaled.
int32_t DragBandBottom(int32_t clientBottom);

// Where a minimized window draws its icon: centred, fraction dropped.
KxPlacement CenteredIcon(int32_t cxClient, int32_t cyClient, int32_t cxIcon, int32_t cyIcon);
