/*
 * Writes and reads 24-bit BMP files held in memory, checks whether uncompressed BMPs of several
 * depths are complete, and scales images. Encoder and decoder share RowBytes, so they agree on
 * padded rows, and both convert between the file's BGR order and Rgb. The decoder answers a file
 * it does not support, or one cut short, with a default Image.
 */
#include "image.h"

#include <algorithm>
#include <cmath>

namespace sim
{

namespace
{

void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

// Low half first: 54 is written as the hex bytes 36 00 00 00.
void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Reads four bytes without a bounds check, so callers test the file's size first. The cast keeps
// the top byte out of int's sign bit.
uint32_t Get32(const std::vector<uint8_t>& in, size_t at)
{
    return in[at] | in[at + 1] << 8 | in[at + 2] << 16 | uint32_t(in[at + 3]) << 24;
}

// Rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes, and (15 + 3) & ~3 gives 16.
size_t RowBytes(int width)
{
    return (size_t(width) * 3 + 3) & ~size_t(3);
}

}  // namespace

std::vector<uint8_t> EncodeBmp24(const Image& image)
{
    const size_t stride = RowBytes(image.width);
    const uint32_t imageBytes = uint32_t(stride * image.height);
    std::vector<uint8_t> out;
    out.reserve(54 + imageBytes);
    out.push_back('B');
    out.push_back('M');
    Put32(out, 54 + imageBytes);
    Put32(out, 0);   // reserved
    Put32(out, 54);  // offset of the pixels
    Put32(out, 40);  // BITMAPINFOHEADER
    Put32(out, uint32_t(image.width));
    Put32(out, uint32_t(image.height));  // positive: bottom-up
    Put16(out, 1);                       // planes
    Put16(out, 24);
    Put32(out, 0);  // BI_RGB
    Put32(out, imageBytes);
    Put32(out, 11811);  // 300 dpi, as a card photo is printed
    Put32(out, 11811);
    Put32(out, 0);
    Put32(out, 0);
    for (int y = image.height - 1; y >= 0; --y)
    {
        for (int x = 0; x < image.width; ++x)
        {
            const Rgb c = image.at(x, y);
            out.insert(out.end(), {c.b, c.g, c.r});
        }
        out.resize(out.size() + stride - size_t(image.width) * 3, 0);
    }
    return out;
}

Image DecodeBmp24(const std::vector<uint8_t>& file)
{
    // 54 bytes cover all the header fields read below.
    if (file.size() < 54 || file[0] != 'B' || file[1] != 'M')
        return {};
    const uint32_t offset = Get32(file, 10);
    const auto width = int32_t(Get32(file, 18));
    const auto height = int32_t(Get32(file, 22));
    const unsigned bits = file[28] | file[29] << 8;
    if (Get32(file, 14) < 40 || bits != 24 || Get32(file, 30) != 0)
        return {};
    if (width <= 0 || width > 10000 || height == 0 || std::abs(height) > 10000)
        return {};
    const int rows = std::abs(height);
    const size_t stride = RowBytes(width);
    // The offset is compared first because the unsigned subtraction would wrap if it were larger
    // than the file.
    if (offset > file.size() || file.size() - offset < stride * rows)
        return {};
    Image image(width, rows);
    for (int r = 0; r < rows; ++r)
    {
        const uint8_t* p = &file[offset + stride * r];
        // With a positive height the file's first row is the bottom of the image; with a negative
        // one it is the top.
        const int y = height > 0 ? rows - 1 - r : r;
        for (int x = 0; x < width; ++x, p += 3)
            image.at(x, y) = {p[2], p[1], p[0]};
    }
    return image;
}

bool IsWholeUncompressedBmp(const std::vector<uint8_t>& file)
{
    if (file.size() < 54 || file[0] != 'B' || file[1] != 'M' || Get32(file, 14) < 40)
        return false;
    const auto width = int32_t(Get32(file, 18));
    const auto height = int32_t(Get32(file, 22));
    const unsigned planes = file[26] | file[27] << 8;
    const unsigned bits = file[28] | file[29] << 8;
    const uint32_t compression = Get32(file, 30);
    if (width <= 0 || width > 10000 || height == 0 || height < -10000 || height > 10000 || planes != 1)
        return false;
    if ((bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) ||
        (compression != 0 && compression != 3))
        return false;
    const uint32_t offset = Get32(file, 10);
    // Bits are rounded up to whole 32-bit words: 33 pixels at 1 bit take (33 + 31) / 32 * 4 = 8
    // bytes.
    const size_t stride = (size_t(width) * bits + 31) / 32 * 4;
    return offset <= file.size() && file.size() - offset >= stride * size_t(std::abs(height));
}

Image Resize(const Image& src, int width, int height)
{
    Image out(width, height);
    if (src.empty())
        return out;
    const float sx = float(src.width) / width, sy = float(src.height) / height;
    for (int y = 0; y < height; ++y)
    {
        // Maps pixel centres, not corners: halving 4 rows to 2 puts row 0 at 0.5 * 2 - 0.5 = 0.5,
        // an even blend of source rows 0 and 1. When enlarging, the first centre falls below 0,
        // and the clamp keeps it on the edge row.
        const float fy = std::clamp((y + 0.5f) * sy - 0.5f, 0.f, float(src.height - 1));
        const int y0 = int(fy), y1 = std::min(y0 + 1, src.height - 1);
        const float wy = fy - y0;
        for (int x = 0; x < width; ++x)
        {
            const float fx = std::clamp((x + 0.5f) * sx - 0.5f, 0.f, float(src.width - 1));
            const int x0 = int(fx), x1 = std::min(x0 + 1, src.width - 1);
            const float wx = fx - x0;
            auto mix = [&](uint8_t Rgb::*ch) {
                const float top = src.at(x0, y0).*ch * (1 - wx) + src.at(x1, y0).*ch * wx;
                const float bottom = src.at(x0, y1).*ch * (1 - wx) + src.at(x1, y1).*ch * wx;
                // The weights add up to 1, so the rounded result stays within 0 to 255.
                return uint8_t(std::lround(top * (1 - wy) + bottom * wy));
            };
            out.at(x, y) = {mix(&Rgb::r), mix(&Rgb::g), mix(&Rgb::b)};
        }
    }
    return out;
}

}  // namespace sim
