/*
 * Draws a holder photo from geometry alone. DrawPortrait averages sixteen points a pixel, and
 * Sample finds the colour of each point by asking the shape tests in turn, from the front hair
 * down to the hair behind the shoulders; the first hit wins. Coordinates are pixels of the 102 x
 * 126 picture, y growing downwards, and the shapes sit around the axis kCx. PortraitIndexFor picks
 * the preset from the card's own data, so the same card gets the same face again.
 */
#include "portrait.h"

#include <algorithm>
#include <cmath>

namespace sim
{

namespace
{

using Hair = PortraitStyle::Hair;

// The order counts: PortraitIndexFor names these entries by number, 1 and 7 for older holders and
// the rest for younger ones. A collar in the skin's colour looks like an open neckline.
const PortraitStyle kPresets[] = {
    // skin, hair, clothes, collar, cut, glasses, face width
    {{236, 200, 172}, {28, 24, 24}, {38, 46, 72}, {176, 196, 222}, PortraitStyle::kShort, false, 1.0f},
    {{226, 188, 160}, {150, 146, 144}, {112, 44, 56}, {112, 44, 56}, PortraitStyle::kBob, false, 1.05f},
    {{240, 208, 184}, {22, 20, 22}, {52, 86, 150}, {214, 218, 226}, PortraitStyle::kLong, false, 0.92f},
    {{206, 162, 126}, {30, 26, 24}, {52, 78, 58}, {52, 78, 58}, PortraitStyle::kCropped, false, 1.08f},
    {{222, 180, 150}, {62, 40, 30}, {34, 32, 36}, {222, 180, 150}, PortraitStyle::kLong, false, 0.96f},
    {{230, 192, 164}, {34, 30, 28}, {86, 88, 94}, {236, 236, 236}, PortraitStyle::kSidePart, true, 1.02f},
    {{238, 204, 180}, {40, 30, 26}, {150, 112, 76}, {238, 204, 180}, PortraitStyle::kBun, false, 0.95f},
    {{214, 174, 142}, {126, 124, 122}, {72, 52, 40}, {190, 180, 160}, PortraitStyle::kCropped, true, 1.04f},
};
constexpr int kPresetCount = sizeof kPresets / sizeof kPresets[0];

// Factors above 1 lighten. The clamp comes before the narrowing to a byte: 236 x 1.25 = 295 ends
// as 255.
Rgb Scale(Rgb c, float f)
{
    auto ch = [f](uint8_t v) { return uint8_t(std::clamp(v * f, 0.f, 255.f)); };
    return {ch(c.r), ch(c.g), ch(c.b)};
}

// Runs from `a` at t = 0 to `b` at t = 1, dropping the fraction: 200 towards 100 at 0.25 gives
// 175.
Rgb Mix(Rgb a, Rgb b, float t)
{
    auto ch = [t](uint8_t x, uint8_t y) { return uint8_t(x + (y - x) * t); };
    return {ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b)};
}

// Normalised squared distance of (x, y) to an ellipse's centre: < 1 inside.
float Ell(float x, float y, float cx, float cy, float rx, float ry)
{
    const float dx = (x - cx) / rx, dy = (y - cy) / ry;
    return dx * dx + dy * dy;
}

constexpr float kCx = 51.f;  // the face's vertical axis

// The face: an egg narrowing towards the chin. Half-width at height y, or
// a negative value outside the face's height.
float FaceHalfWidth(const PortraitStyle& s, float y)
{
    // The egg spans y 20 to 84 and is widest at y 52, where both formulas below give exactly rx
    // and so meet without a step.
    const float cy = 52.f, ry = 32.f, rx = 24.5f * s.faceWidth;
    const float d = (y - cy) / ry;
    // The negative width makes `adx < hw` fail in Sample and makes `beside` true in HairFront.
    if (d <= -1.f || d >= 1.f)
        return -1.f;
    if (d < 0)
        return rx * std::cbrt(1.f + d * d * d);  // a broad forehead
    // For a face width of 1, y = 68 gives d = 0.5 and 24.5 x 0.866 x 0.9, about 19.1.
    return rx * std::sqrt(1.f - d * d) * (1.f - 0.2f * d);
}

// Hair behind the head and shoulders (long cuts only).
bool HairBehind(const PortraitStyle& s, float x, float y)
{
    const float dx = std::fabs(x - kCx);
    if (s.cut == Hair::kLong)
        return Ell(x, y, kCx, 48, 32, 40) < 1 || (dx < 31 && y > 48 && y < 106 - dx * 0.1f);
    if (s.cut == Hair::kBob)
        return Ell(x, y, kCx, 50, 33, 38) < 1 && y < 86;
    return false;
}

bool Torso(float x, float y)
{
    // The shoulder line is a parabola: y 95 at the axis, about 109 at the picture's edge, 51
    // pixels away.
    const float dx = x - kCx;
    return y >= 95.f + 0.0055f * dx * dx;
}

// Hair in front: the cap over the skull less the face below the hairline;
// beside the face it reaches down to the ears.
bool HairFront(const PortraitStyle& s, float x, float y)
{
    const float dx = x - kCx, adx = std::fabs(dx), w = s.faceWidth;
    // The half pixel lets hair overlap the rim of the face, so no strip of skin shows between
    // them.
    const bool beside = adx > FaceHalfWidth(s, y) - 0.5f;
    switch (s.cut)
    {
    case Hair::kCropped:
        return Ell(x, y, kCx, 45, 27.f * w, 36) < 1 && (y < 24 + 0.012f * dx * dx || (beside && y < 46));
    case Hair::kShort:
        return Ell(x, y, kCx, 43, 28.5f * w, 37) < 1 && (y < 27 + 0.010f * dx * dx || (beside && y < 49));
    case Hair::kSidePart: {
        // The parting is at dx = -8: the hairline is near 25.5 just left of it and 23 just right
        // of it, then drops towards the right temple, to about 29.5 at dx = 20.
        const float line = dx < -8 ? 25 + 0.008f * dx * dx : 23 + 0.004f * (dx + 8) * (dx + 8) + 0.12f * (dx + 8);
        return Ell(x, y, kCx, 43, 29.f * w, 37) < 1 && (y < line || (beside && y < 49));
    }
    case Hair::kBun:
        return Ell(x, y, kCx, 8, 11, 7) < 1 ||
               (Ell(x, y, kCx, 45, 27.5f * w, 37) < 1 && (y < 25 + 0.012f * dx * dx || (beside && y < 47)));
    case Hair::kBob:
    case Hair::kLong: {
        const float fringe = 33 + 0.018f * dx * dx - (dx > 0 ? 0.1f * dx : 0);
        // Near the chin and below it the face width falls away. The floor of 12, the neck's
        // half-width, keeps the strands beside the neck instead of letting them close over it.
        const float side = std::max(FaceHalfWidth(s, y), 12.f) - 1.5f;
        const float bottom = s.cut == Hair::kBob ? 86.f : 112.f;
        // Within the cap, hair lies above the fringe or beside the face; outside it, strands hang
        // down to `bottom`, slightly shorter towards the outside.
        return Ell(x, y, kCx, 46, 31, 40) < 1 ? (y < fringe || adx > side)
                                              : (adx < 31 && adx > side && y > 46 && y < bottom - adx * 0.1f);
    }
    }
    return false;
}

// Eyes, brows, nose and mouth over the skin; null when none is here.
bool Feature(const PortraitStyle& s, float x, float y, Rgb& out)
{
    // Mirrors the paired features about the axis. The tests run in order and the first hit sets
    // `out`; on false `out` is untouched.
    const float side = x < kCx ? -1.f : 1.f;
    const float ex = kCx + side * 11.f, ey = 52.f;
    if (Ell(x, y, ex, ey, 5.2f, 2.3f) < 1)
    {
        const bool iris = Ell(x, y, ex, ey, 2.3f, 2.3f) < 1;
        out = iris ? Rgb{46, 32, 28} : Mix(s.skin, {236, 232, 228}, 0.6f);
        if (y < ey - 1.4f)
            out = Scale(s.skin, 0.55f);  // upper lid
        return true;
    }
    // The square term bends both ends of the brow down, and the term with `side` lifts the outer
    // end on either side.
    const float by = 45.f + 0.04f * (x - ex) * (x - ex) * 0.3f - side * (x - ex) * 0.05f;
    if (std::fabs(y - by) < 1.3f && std::fabs(x - ex) < 7.f)
    {
        out = Mix(s.skin, s.hair, 0.7f);
        return true;
    }
    if (Ell(x, y, kCx + side * 3.4f, 66.f, 2.2f, 1.2f) < 1)
    {
        out = Scale(s.skin, 0.68f);
        return true;
    }
    if (Ell(x, y, kCx - 3.f, 59.f, 2.2f, 7.f) < 1)
    {
        out = Scale(s.skin, 0.95f);  // a faint shadow beside the nose
        return true;
    }
    if (Ell(x, y, kCx, 74.5f, 7.f, 2.f) < 1)
    {
        out = std::fabs(y - 74.5f) < 0.5f ? Scale(Mix(s.skin, {170, 70, 70}, 0.45f), 0.8f)
                                          : Mix(s.skin, {180, 84, 84}, 0.4f);
        return true;
    }
    return false;
}

bool GlassesFrame(float x, float y)
{
    const float side = x < kCx ? -1.f : 1.f;
    // The rim is the band between 0.78 and 1 of the squared distance, about one pixel wide at the
    // sides. The lenses' inner edges lie 11.5 - 8.5 = 3 from the axis, which is where the bridge
    // ends.
    const float e = Ell(x, y, kCx + side * 11.5f, 52.5f, 8.5f, 6.2f);
    return (e < 1 && e > 0.78f) || (std::fabs(x - kCx) < 3.f && std::fabs(y - 50.5f) < 0.7f);
}

Rgb Sample(const PortraitStyle& s, float x, float y)
{
    const float dx = x - kCx, adx = std::fabs(dx);
    // The hair is up to a quarter lighter around a spot left of the axis, fading out at that
    // ellipse's edge.
    if (HairFront(s, x, y))
        return Scale(s.hair, 1.f + 0.25f * std::max(0.f, 1.f - Ell(x, y, kCx - 10, 16, 14, 8)));
    const float hw = FaceHalfWidth(s, y);
    if (adx < hw)
    {
        Rgb out;
        // Tested before Feature, so the frame lies over eyes and brows.
        if (s.glasses && GlassesFrame(x, y))
            return {40, 36, 36};
        if (Feature(s, x, y, out))
            return out;
        // adx < hw here, so hw is above zero. The fourth power keeps the shading near the rim: 1%
        // darker halfway out, 16% at the edge.
        const float edge = adx / hw;
        return Scale(s.skin, 1.f - 0.16f * edge * edge * edge * edge - (y > 78 ? 0.02f * (y - 78) : 0));
    }
    // The ear is centred on the face's widest line; its inner part is already taken by the face
    // above.
    if (Ell(x, y, kCx + (dx < 0 ? -1 : 1) * 24.5f * s.faceWidth, 55, 4.5f, 8.5f) < 1)
        return Scale(s.skin, 0.9f);
    const float neckTop = 66.f;
    // Comes before the torso, so below y 100 the skin narrows to a V inside the collar.
    if (adx < 12.f && y > neckTop && (y < 100 || adx < 12.f - (y - 100) * 1.1f))
        return Scale(s.skin, y < 86 ? 0.78f + 0.004f * (y - neckTop) : 0.86f);
    if (Torso(x, y))
    {
        if (adx < 15.f - (y - 95) * 0.5f)
            return s.collar;
        return Scale(s.clothes, 1.08f - 0.25f * adx / 51.f);
    }
    if (HairBehind(s, x, y))
        return Scale(s.hair, 0.85f);
    return {255, 255, 255};
}

}  // namespace

int PortraitStyleCount()
{
    return kPresetCount;
}

const PortraitStyle& PortraitPreset(int index)
{
    // % keeps the sign of a negative index, hence the second step: -1 gives -1 + 8 = 7.
    return kPresets[((index % kPresetCount) + kPresetCount) % kPresetCount];
}

int PortraitIndexFor(const Card& card)
{
    if (card.photo.style >= 0)
        return card.photo.style % kPresetCount;
    const bool woman = card[kSex] && card[kSex]->find(u'女') != std::u16string::npos;
    // Stands in when the birth day is missing or shorter than four characters, and so selects the
    // younger presets.
    int year = 1990;
    if (card[kBirthDay] && card[kBirthDay]->size() >= 4)
    {
        year = 0;
        for (int i = 0; i < 4; ++i)
            year = year * 10 + ((*card[kBirthDay])[i] - u'0');
    }
    // Unsigned arithmetic wraps in a defined way, so equal numbers and ids give equal hashes.
    unsigned hash = 0;
    if (card[kIdNum])
        for (const char16_t c : *card[kIdNum])
            hash = hash * 31 + c;
    for (const char c : card.id)
        hash = hash * 31 + static_cast<unsigned char>(c);
    // Both lists hold three entries, matching the `% 3` below.
    static const int kWoman[] = {2, 4, 6}, kMan[] = {0, 3, 5};
    if (year < 1965)
        return woman ? 1 : 7;
    return woman ? kWoman[hash % 3] : kMan[hash % 3];
}

Image DrawPortrait(const PortraitStyle& style)
{
    constexpr int kSub = 4;  // 4 x 4 samples a pixel smooth the edges
    Image image(kPhotoWidth, kPhotoHeight);
    for (int y = 0; y < kPhotoHeight; ++y)
    {
        for (int x = 0; x < kPhotoWidth; ++x)
        {
            int r = 0, g = 0, b = 0;
            for (int sy = 0; sy < kSub; ++sy)
            {
                for (int sx = 0; sx < kSub; ++sx)
                {
                    const Rgb c = Sample(style, x + (sx + 0.5f) / kSub, y + (sy + 0.5f) / kSub);
                    r += c.r;
                    g += c.g;
                    b += c.b;
                }
            }
            // 16 is kSub squared and has to change with it.
            image.at(x, y) = {uint8_t(r / 16), uint8_t(g / 16), uint8_t(b / 16)};
        }
    }
    return image;
}

}  // namespace sim
