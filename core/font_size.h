// Font sizes of the main window: they follow the window's scale and not the
// system's DPI setting, which the DPI factor divides out again.
#pragma once

#include <cstdint>

// Tenths of a point for a design size of nTenths: dScale * nTenths /
// dDpiScale, multiplied first, truncated toward zero.
int32_t ScaledPointTenths(double dScale, int32_t nTenths, double dDpiScale);

// The character height in pixels that the platform makes of a size in
// tenths of a point at dpiY pixels per inch (rounded to nearest).
int32_t PointTenthsToPixels(int32_t nTenths, int32_t dpiY);
