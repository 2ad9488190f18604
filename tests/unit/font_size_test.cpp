#include "core/font_size.h"

#include <gtest/gtest.h>

namespace
{

// The design sizes of the status lines, the name and identity number, and
// the other holder fields, in tenths of a point.
constexpr int32_t kDesign[3] = {200, 130, 110};

TEST(FontSize, SizesFollowTheScaleAndNotTheDpi)
{
    const struct
    {
        const char* what;
        double scale;
        double dpiScale;
        int32_t dpiY;
        int32_t tenths[3];
        int32_t px[3];
    } cases[] = {
        {"1920x1080 at 96 dpi", 1.0, 1.0, 96, {200, 130, 110}, {27, 17, 15}},
        {"1920x1080 at 144 dpi: truncated, same heights", 1.0, 1.5, 144, {133, 86, 73}, {27, 17, 15}},
        {"1366x768 at 96 dpi", 1366 / 1920.0, 1.0, 96, {142, 92, 78}, {19, 12, 10}},
        {"3840x2160 at 192 dpi", 2.0, 2.0, 192, {200, 130, 110}, {53, 35, 29}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < 3; ++i)
        {
            const int32_t tenths = ScaledPointTenths(c.scale, kDesign[i], c.dpiScale);
            EXPECT_EQ(tenths, c.tenths[i]) << "design size " << kDesign[i];
            EXPECT_EQ(PointTenthsToPixels(tenths, c.dpiY), c.px[i]) << "design size " << kDesign[i];
        }
    }
}

TEST(FontSize, MultipliesBeforeDividing)
{
    // 0.7 * 110 / 0.7 is 110 multiplied first; divided first, 0.7 * (110 /
    // 0.7) is 109.99999999999999 and would truncate to 109.
    EXPECT_EQ(ScaledPointTenths(0.7, 110, 0.7), 110);
}

}  // namespace
