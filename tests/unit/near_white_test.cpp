/*
 * Checks that clearing near-white pixels changes a pixel's alpha to 0 when its three colour
 * channels are at least 250, and otherwise leaves the buffer as it was.
 */
#include "core/near_white.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

TEST(NearWhite, OnlyPixelsWhiteInEveryChannelLoseTheirAlpha)
{
    // Written (red, green, blue, alpha in, alpha out); stored blue first.
    const struct
    {
        uint8_t r, g, b, a, aOut;
    } cases[] = {
        {255, 255, 255, 255, 0},   {250, 250, 250, 255, 0}, {249, 255, 255, 255, 255}, {255, 249, 255, 255, 255},
        {255, 255, 249, 255, 255}, {0, 0, 0, 255, 255},     {120, 80, 60, 128, 128},   {252, 251, 253, 77, 0},
    };
    std::vector<uint8_t> px;
    for (const auto& c : cases)
        px.insert(px.end(), {c.b, c.g, c.r, c.a});
    // The length is in bytes, not pixels: four for each case.
    ClearNearWhiteAlpha(px.data(), px.size());
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const auto& c = cases[i];
        // The casts make the trace show numbers; a uint8_t would be printed as a character.
        SCOPED_TRACE(testing::Message() << "pixel " << int(c.r) << "," << int(c.g) << "," << int(c.b));
        EXPECT_EQ(px[i * 4 + 0], c.b);
        EXPECT_EQ(px[i * 4 + 1], c.g);
        EXPECT_EQ(px[i * 4 + 2], c.r);
        EXPECT_EQ(px[i * 4 + 3], c.aOut);
    }
}

TEST(NearWhite, ShortRunsTouchNothingPastTheirEnd)
{
    uint8_t px[8] = {255, 255, 255, 255, 255, 255, 255, 255};
    ClearNearWhiteAlpha(px, 3);  // no whole pixel
    EXPECT_EQ(px[3], 255);
    ClearNearWhiteAlpha(px, 7);  // one pixel; the second's alpha is outside
    EXPECT_EQ(px[3], 0);
    EXPECT_EQ(px[7], 255);
    // A null pointer with length 0 has to be accepted; getting past this call is the whole check.
    ClearNearWhiteAlpha(nullptr, 0);
}

}  // namespace
