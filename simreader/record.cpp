/*
 * Paints the picture part of the record page and turns card values into the texts printed on it.
 * PaintRecordBase keeps one finished page with both faces and the emblem, copies it for each call
 * and lays the photo over the copy. The faces get their smooth edges from a signed distance, the
 * emblem from sixteen samples a pixel. The text helpers at the end work without the page and pass
 * through or refuse what is not a date.
 */
#include "record.h"

#include <algorithm>
#include <cmath>

#include "idnumber.h"
#include "portrait.h"
#include "simtext.h"

namespace sim
{

namespace
{

constexpr float kRadius = 24.f;  // the card's rounded corners (3.2 mm)

// Signed distance to the card's rounded rectangle: negative inside.
float CardDistance(const Box& b, float x, float y)
{
    // hx and hy are half the size of the rectangle left after taking the radius off each side.
    // Beyond it the distance is measured to its nearest point, which rounds the corners. At the
    // card's centre qx = -297 and qy = -178.5, so the result is -178.5 - 24 = -202.5, half the
    // card's height.
    const float hx = b.w / 2.f - kRadius, hy = b.h / 2.f - kRadius;
    const float qx = std::fabs(x - (b.x + b.w / 2.f)) - hx, qy = std::fabs(y - (b.y + b.h / 2.f)) - hy;
    const float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f) - kRadius;
}

// `a` runs from 0 to 1; the added 0.5 rounds to the nearest value.
Rgb Blend(Rgb under, Rgb over, float a)
{
    auto ch = [a](uint8_t u, uint8_t o) { return uint8_t(u + (o - u) * a + 0.5f); };
    return {ch(under.r, over.r), ch(under.g, over.g), ch(under.b, over.b)};
}

// The face's tint and its fine security lines (u, v in millimetres).
Rgb FaceColour(bool front, float u, float v)
{
    const float t = u / 85.6f;
    Rgb base = front ? Blend({226, 236, 242}, {244, 234, 226}, t) : Blend({222, 236, 240}, {240, 240, 226}, t);
    const float wave =
        std::sin(2.2f * v + 2.6f * std::sin(0.17f * u)) * std::sin(1.5f * u + 1.9f * std::sin(0.21f * v));
    // Turns the zero crossings of the wave into thin lines: the strength is 1 where the wave is 0
    // and already about 0.04 where it is 0.3.
    const float w6 = wave * 6.f, line = std::exp(-w6 * w6);
    base = Blend(base, front ? Rgb{176, 200, 222} : Rgb{170, 206, 214}, 0.25f * line);
    if (!front)
    {  // a rosette behind the title
        const float d = std::hypot(u - 54.f, v - 18.f);
        if (d < 30.f)
        {
            // The angle is multiplied by a whole number, so the twelve ripples join up where atan2
            // jumps from pi to -pi. The last factor of the blend fades the rings out at 30 mm.
            const float r4 = 4.f * std::sin(d * 2.2f + 0.6f * std::sin(std::atan2(v - 18.f, u - 54.f) * 12));
            base = Blend(base, Rgb{232, 196, 190}, 0.22f * std::exp(-r4 * r4) * (1.f - d / 30.f));
        }
    }
    return base;
}

void PaintFace(Image& page, const Box& b, bool front)
{
    // The shadow is shifted by 2 and 3 pixels and reaches 6 further, hence the wider border at the
    // right and bottom. Image::at does not check its arguments, so kMargin must stay larger than
    // this border.
    for (int y = b.y - 8; y < b.y + b.h + 10; ++y)
    {
        for (int x = b.x - 8; x < b.x + b.w + 10; ++x)
        {
            Rgb& px = page.at(x, y);
            const float shadow = CardDistance(b, x - 2.f, y - 3.f);
            if (shadow < 6.f)
                px = Blend(px, {150, 150, 150}, 0.22f * std::clamp(1.f - shadow / 6.f, 0.f, 1.f));
            const float d = CardDistance(b, x + 0.5f, y + 0.5f);
            // Share of the pixel the card covers: a half when the edge runs through its centre,
            // all of it from half a pixel inside.
            const float cover = std::clamp(0.5f - d, 0.f, 1.f);
            if (cover <= 0.f)
                continue;
            // The outermost pixel and a half is a grey rim; within it the position is handed on in
            // millimetres.
            const Rgb face = d > -1.5f ? Rgb{168, 176, 184} : FaceColour(front, (x - b.x) / 7.5f, (y - b.y) / 7.5f);
            px = Blend(px, face, cover);
        }
    }
}

bool InStar(float x, float y, float cx, float cy, float r)
{
    // Crossing test against the ten corners of a five-pointed star.
    float px[10], py[10];
    for (int i = 0; i < 10; ++i)
    {
        // Starts at the top, as y grows downwards, and steps 36 degrees; odd corners are the inner
        // ones.
        const float a = -1.5707963f + i * 0.6283185f, rr = i % 2 ? r * 0.38f : r;
        px[i] = cx + rr * std::cos(a);
        py[i] = cy + rr * std::sin(a);
    }
    bool inside = false;
    // The first condition guarantees different heights for the two corners, so the division is
    // never by zero.
    for (int i = 0, j = 9; i < 10; j = i++)
        if ((py[i] > y) != (py[j] > y) && x < (px[j] - px[i]) * (y - py[i]) / (py[j] - py[i]) + px[i])
            inside = !inside;
    return inside;
}

// A stylised emblem: gold rim, red field, stars over a gate in a wreath.
// u, v relative to the centre in units of the radius; false outside.
bool EmblemColour(float u, float v, Rgb& out)
{
    const Rgb gold{214, 168, 52}, red{200, 30, 38};
    const float d = std::hypot(u, v);
    if (d > 1.f)
        return false;
    out = d > 0.9f ? gold : red;
    const float angle = std::atan2(v, u);
    const bool wreath = d > 0.72f && d < 0.82f && (angle > -0.9f || angle < -2.24f);  // open at the top
    const bool star = InStar(u, v, 0.f, -0.44f, 0.22f) || InStar(u, v, -0.36f, -0.2f, 0.08f) ||
                      InStar(u, v, 0.36f, -0.2f, 0.08f) || InStar(u, v, -0.2f, -0.66f, 0.08f) ||
                      InStar(u, v, 0.2f, -0.66f, 0.08f);
    const bool roof = v > -0.08f && v < 0.02f && std::fabs(u) < 0.36f + (v + 0.08f) * 1.2f;
    // Below v = 0.09 three openings are left out, one in the middle and one at 0.2 to either side.
    const bool body = v >= 0.02f && v < 0.22f && std::fabs(u) < 0.4f &&
                      !(v > 0.09f && (std::fabs(u) < 0.05f || std::fabs(std::fabs(u) - 0.2f) < 0.04f));
    const bool base = v >= 0.22f && v < 0.3f && std::fabs(u) < 0.5f;
    if (wreath || star || roof || body || base)
        out = gold;
    return true;
}

void PaintEmblem(Image& page, int cx, int cy, int r)
{
    for (int y = cy - r; y <= cy + r; ++y)
    {
        for (int x = cx - r; x <= cx + r; ++x)
        {
            int n = 0, sr = 0, sg = 0, sb = 0;
            for (int k = 0; k < 16; ++k)
            {
                Rgb c;
                if (!EmblemColour((x + (k % 4 + 0.5f) / 4 - cx) / r, (y + (k / 4 + 0.5f) / 4 - cy) / r, c))
                    continue;
                ++n, sr += c.r, sg += c.g, sb += c.b;
            }
            // The colour is the mean of the samples that hit, and their share is the opacity: 4
            // hits out of 16 blend a quarter of the emblem into the face below.
            if (n)
                page.at(x, y) = Blend(page.at(x, y), {uint8_t(sr / n), uint8_t(sg / n), uint8_t(sb / n)}, n / 16.f);
        }
    }
}

void PlacePhoto(Image& page, const Image& photo)
{
    if (photo.empty())
        return;
    const Box box = PhotoBox();
    const Image scaled = Resize(photo, box.w, box.h);
    // Near-white is tested after the resize, on the pixels that would be drawn, so the face's
    // pattern shows through there.
    for (int y = 0; y < box.h; ++y)
        for (int x = 0; x < box.w; ++x)
            if (!IsNearWhite(scaled.at(x, y)))
                page.at(box.x + x, box.y + y) = scaled.at(x, y);
}

}  // namespace

Box PhotoBox()
{
    // 26 mm wide at the card's right, in the proportions of the photo.
    const int w = Mm(26.0), h = w * kPhotoHeight / kPhotoWidth;
    // The width is 195 pixels and the height 195 x 126 / 102 = 240; multiplying before the integer
    // division keeps the proportion.
    return {kFrontBox.x + Mm(55.6), kFrontBox.y + Mm(5.0), w, h};
}

Image PaintRecordBase(const Image& photo)
{
    // The faces are the same on every card and take most of the time of a
    // save (which the operator waits for): painted once.
    static const Image blank = [] {
        Image page(kPageW, kPageH);
        PaintFace(page, kFrontBox, true);
        PaintFace(page, kBackBox, false);
        PaintEmblem(page, kBackBox.x + Mm(13.5), kBackBox.y + Mm(13.5), Mm(9.0));
        return page;
    }();
    // A copy, so one card's photo does not show up on the next record.
    Image page = blank;
    PlacePhoto(page, photo);
    return page;
}

std::u16string TrimSpaces(const std::u16string& s)
{
    auto space = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\u3000' || c == u'\r' || c == u'\n'; };
    size_t a = 0, b = s.size();
    // A text of nothing but spaces ends with a equal to b and gives an empty string.
    while (a < b && space(s[a]))
        ++a;
    while (b > a && space(s[b - 1]))
        --b;
    return s.substr(a, b - a);
}

bool SplitBirthDay(const std::u16string& d, BirthParts& out)
{
    const std::string ascii = Utf16ToUtf8(d);
    if (!IsValidDate(ascii))
        return false;
    // Drops one leading zero: "03" becomes "3" and "10" stays.
    auto number = [&d](size_t at, size_t n) {
        std::u16string s = d.substr(at, n);
        return s.size() > 1 && s[0] == u'0' ? s.substr(1) : s;
    };
    out = {d.substr(0, 4), number(4, 2), number(6, 2)};
    return true;
}

std::u16string ValidityText(const std::u16string& start, const std::u16string& end)
{
    // The two ends are judged separately, so a start date can be dotted while the end stays as a
    // word.
    auto dotted = [](const std::u16string& d) {
        const std::u16string t = TrimSpaces(d);
        if (!IsValidDate(Utf16ToUtf8(t)))
            return t;
        return t.substr(0, 4) + u"." + t.substr(4, 2) + u"." + t.substr(6, 2);
    };
    return dotted(start) + u"-" + dotted(end);
}

}  // namespace sim
