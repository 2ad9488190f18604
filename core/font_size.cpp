#include "core/font_size.h"

int32_t ScaledPointTenths(double dScale, int32_t nTenths, double dDpiScale)
{
    return static_cast<int32_t>(dScale * nTenths / dDpiScale);
}

int32_t PointTenthsToPixels(int32_t nTenths, int32_t dpiY)
{
    // As MulDiv rounds: half away from zero.
    const int64_t product = static_cast<int64_t>(nTenths) * dpiY;
    const int64_t half = product >= 0 ? 360 : -360;
    return static_cast<int32_t>((product + half) / 720);
}
