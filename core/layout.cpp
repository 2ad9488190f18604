#include "core/layout.h"

#include <algorithm>

namespace
{

constexpr double kWideRatio = 16.0 / 9.0;
constexpr int32_t kDesignWidth = 950;
constexpr int32_t kDesignHeight = 700;
constexpr int32_t kDragBandRows = 85;

// Grid value to pixels: the product first, then a truncating division.
int32_t Scale(int32_t extent, int32_t grid, int32_t gridExtent)
{
    return extent * grid / gridExtent;
}

}  // namespace

double ScreenScale(int32_t cxScreen, int32_t cyScreen)
{
    const double ratio = static_cast<double>(cxScreen) / cyScreen;
    return ratio > kWideRatio ? cxScreen / 1920.0 : cyScreen / 1080.0;
}

double DpiScale(int32_t dpiX)
{
    return dpiX / 96.0;
}

double FitScaleToWorkArea(double dScale, const KxRect& workArea)
{
    const int32_t cxWork = workArea.Width(), cyWork = workArea.Height();
    if (static_cast<int32_t>(dScale * kDesignHeight) <= cyWork && static_cast<int32_t>(dScale * kDesignWidth) <= cxWork)
        return dScale;  // every screen the design fits keeps its scale exactly
    return std::min(static_cast<double>(cyWork) / kDesignHeight, static_cast<double>(cxWork) / kDesignWidth);
}

KxRect PlaceMainWindow(double dScale, const KxRect& workArea)
{
    const auto cy = static_cast<int32_t>(dScale * kDesignHeight);
    const auto cx = static_cast<int32_t>(dScale * kDesignWidth);
    KxRect rc;
    rc.left = (workArea.right - workArea.left - cx) / 2;
    rc.top = (workArea.bottom - workArea.top - cy) / 2;
    rc.right = rc.left + cx;
    rc.bottom = rc.top + cy;
    return rc;
}

std::array<KxPlacement, 4> LayoutButtonPlacements(const KxRect& window)
{
    const int32_t w = window.Width(), h = window.Height();
    const int32_t x = Scale(w, 710, kGridWidth);
    const int32_t y = Scale(h, 850, kGridHeight);
    const int32_t s = Scale(w, 178, kGridWidth);
    std::array<KxPlacement, 4> buttons;
    for (int32_t i = 0; i < 4; ++i)
        buttons[i] = {x + i * s, y, s, s};
    return buttons;
}

std::array<KxPlacement, 2> LayoutStatusPlacements(const KxRect& window)
{
    const int32_t w = window.Width(), h = window.Height();
    const int32_t x = Scale(w, 60, kGridWidth);
    const int32_t y = Scale(h, 880, kGridHeight);
    const int32_t cx = Scale(w, 600, kGridWidth);
    const int32_t cy = Scale(h, 65, kGridHeight);
    return {KxPlacement{x, y, cx, cy}, KxPlacement{x, y + cy + 1, cx, cy}};
}

KxPlacement PlaceOnGrid(const KxGridRect& grid, const KxRect& window)
{
    const int32_t w = window.Width(), h = window.Height();
    return {Scale(w, grid.x, kGridWidth), Scale(h, grid.y, kGridHeight), Scale(w, grid.cx, kGridWidth),
            Scale(h, grid.cy, kGridHeight)};
}

int32_t DragBandBottom(int32_t clientBottom)
{
    return Scale(clientBottom, kDragBandRows, kGridHeight);
}

KxPlacement CenteredIcon(int32_t cxClient, int32_t cyClient, int32_t cxIcon, int32_t cyIcon)
{
    return {(cxClient - cxIcon + 1) / 2, (cyClient - cyIcon + 1) / 2, cxIcon, cyIcon};
}
