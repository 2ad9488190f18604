// A small RGB raster and the 24-bit BMP file the program reads as zp.bmp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sim
{

struct Rgb
{
    uint8_t r = 0, g = 0, b = 0;
};

// Top-down rows of RGB pixels.
struct Image
{
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;

    Image() = default;
    Image(int w, int h, Rgb fill = {255, 255, 255}) : width(w), height(h), pixels(size_t(w) * h, fill) {}
    bool empty() const { return pixels.empty(); }
    Rgb& at(int x, int y) { return pixels[size_t(y) * width + x]; }
    const Rgb& at(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

// The program treats these as background (transparent).
inline bool IsNearWhite(Rgb c)
{
    return c.r >= 250 && c.g >= 250 && c.b >= 250;
}

// A complete BMP file: BITMAPFILEHEADER, BITMAPINFOHEADER, 24-bit bottom-up
// rows padded to four bytes.
std::vector<uint8_t> EncodeBmp24(const Image& image);

// Reads back what EncodeBmp24 writes (24-bit, uncompressed, either row
// order); empty on anything else.
Image DecodeBmp24(const std::vector<uint8_t>& file);

// An uncompressed BMP (1 to 32 bits a pixel) whose rows all lie within the
// file: only such a file goes to the system's loader, which reads past the
// end of a truncated one.
bool IsWholeUncompressedBmp(const std::vector<uint8_t>& file);

// Bilinear resize (enough for scaling the photo up onto the card record).
Image Resize(const Image& src, int width, int height);

}  // namespace sim
