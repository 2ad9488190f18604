#include "bridge/photo_png.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{

void Put(std::vector<uint8_t>& b, size_t at, uint32_t v, int nBytes)
{
    for (int i = 0; i < nBytes; ++i)
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A BMP whose pixel (x, y), counted from the top left, is (R, G, B) =
// (x * 40, y * 40, 200); rows stored bottom-up for a positive height.
std::vector<uint8_t> Bmp(int32_t width, int32_t height, uint16_t bits, uint32_t compression = 0)
{
    const uint32_t stride = (static_cast<uint32_t>(width) * bits + 31) / 32 * 4;
    const int32_t rows = height < 0 ? -height : height;
    std::vector<uint8_t> b(54 + stride * rows, 0);
    b[0] = 'B';
    b[1] = 'M';
    Put(b, 2, static_cast<uint32_t>(b.size()), 4);
    Put(b, 10, 54, 4);
    Put(b, 14, 40, 4);
    Put(b, 18, static_cast<uint32_t>(width), 4);
    Put(b, 22, static_cast<uint32_t>(height), 4);
    Put(b, 26, 1, 2);
    Put(b, 28, bits, 2);
    Put(b, 30, compression, 4);
    for (int32_t y = 0; y < rows; ++y)
    {
        const int32_t stored = height > 0 ? rows - 1 - y : y;
        for (int32_t x = 0; x < width; ++x)
        {
            uint8_t* p = &b[54 + stored * stride + x * (bits / 8)];
            p[0] = 200;
            p[1] = static_cast<uint8_t>(y * 40);
            p[2] = static_cast<uint8_t>(x * 40);
        }
    }
    return b;
}

uint32_t Be32(const std::string& s, size_t at)
{
    return (uint32_t(uint8_t(s[at])) << 24) | (uint32_t(uint8_t(s[at + 1])) << 16) |
           (uint32_t(uint8_t(s[at + 2])) << 8) | uint8_t(s[at + 3]);
}

uint32_t Crc(const std::string& s, size_t at, size_t n)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = at; i < at + n; ++i)
    {
        crc ^= uint8_t(s[i]);
        for (int k = 0; k < 8; ++k)
            crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    return ~crc;
}

struct Decoded
{
    uint32_t width = 0, height = 0;
    std::string rows;  // filter byte + RGB per row
};

// Reads the file as a PNG decoder would: signature, chunks with their CRCs,
// then the zlib stream of stored blocks and its Adler-32.
Decoded Decode(const std::string& png)
{
    Decoded d;
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    std::string z;
    for (size_t at = 8; at + 12 <= png.size();)
    {
        const uint32_t n = Be32(png, at);
        const std::string type = png.substr(at + 4, 4);
        EXPECT_EQ(Be32(png, at + 8 + n), Crc(png, at + 4, 4 + n)) << type;
        if (type == "IHDR")
        {
            d.width = Be32(png, at + 8);
            d.height = Be32(png, at + 12);
            EXPECT_EQ(png.substr(at + 16, 5), std::string("\x08\x02\x00\x00\x00", 5));
        }
        if (type == "IDAT")
            z += png.substr(at + 8, n);
        at += 12 + n;
    }
    size_t at = 2;
    for (bool last = false; !last;)
    {
        last = z[at] & 1;
        const uint32_t n = uint8_t(z[at + 1]) | uint32_t(uint8_t(z[at + 2])) << 8;
        EXPECT_EQ(n ^ 0xFFFF, uint8_t(z[at + 3]) | uint32_t(uint8_t(z[at + 4])) << 8);
        d.rows += z.substr(at + 5, n);
        at += 5 + n;
    }
    uint32_t a = 1, b = 0;
    for (unsigned char c : d.rows)
    {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    EXPECT_EQ(Be32(z, at), (b << 16) | a);
    return d;
}

}  // namespace

// Either row order, 24 and 32 bits, rows padded (width 3) or not: the
// picture comes out top row first, in RGB.
TEST(PhotoPng, EncodesTheBmpsPixelsTopRowFirst)
{
    struct Case
    {
        int32_t width, height;
        uint16_t bits;
    };
    for (const Case& c : {Case{3, 2, 24}, Case{3, -2, 24}, Case{4, 3, 32}, Case{102, 126, 24}})
    {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + "x" + std::to_string(c.bits));
        const std::vector<uint8_t> bmp = Bmp(c.width, c.height, c.bits);
        const Decoded d = Decode(PngFromBmp(bmp.data(), bmp.size()));
        const uint32_t rows = static_cast<uint32_t>(c.height < 0 ? -c.height : c.height);
        ASSERT_EQ(d.width, static_cast<uint32_t>(c.width));
        ASSERT_EQ(d.height, rows);
        ASSERT_EQ(d.rows.size(), rows * (1 + 3 * d.width));
        for (uint32_t y = 0; y < rows; ++y)
            for (uint32_t x = 0; x < d.width; ++x)
            {
                const size_t at = y * (1 + 3 * d.width) + 1 + 3 * x;
                ASSERT_EQ(uint8_t(d.rows[at]), uint8_t(x * 40)) << x << "," << y;
                ASSERT_EQ(uint8_t(d.rows[at + 1]), uint8_t(y * 40)) << x << "," << y;
                ASSERT_EQ(uint8_t(d.rows[at + 2]), 200);
            }
    }
}

// A photo larger than one stored block (65535 bytes) spans several.
TEST(PhotoPng, ALargePhotoSpansStoredBlocks)
{
    const std::vector<uint8_t> bmp = Bmp(200, 150, 24);
    const Decoded d = Decode(PngFromBmp(bmp.data(), bmp.size()));
    EXPECT_EQ(d.rows.size(), 150u * (1 + 3 * 200));
}

TEST(PhotoPng, AnythingButAWholeUncompressedTrueColourBmpGivesNothing)
{
    std::vector<uint8_t> cut = Bmp(4, 4, 24);
    cut.resize(cut.size() - 1);
    // A whole file with the old 12-byte header (16-bit sides at 18 and 20),
    // 2 x 2 at 24 bits, read at the newer header's places: a picture of
    // 131074 x 1572865 at 24 bits, uncompressed (its first pixel byte at 28).
    std::vector<uint8_t> core(26 + 2 * 8, 0);
    core[0] = 'B';
    core[1] = 'M';
    Put(core, 2, static_cast<uint32_t>(core.size()), 4);
    Put(core, 10, 26, 4);
    Put(core, 14, 12, 4);
    Put(core, 18, 2, 2);
    Put(core, 20, 2, 2);
    Put(core, 22, 1, 2);
    Put(core, 24, 24, 2);
    core[28] = 24;
    const std::vector<uint8_t> cases[] = {Bmp(4, 4, 8), Bmp(4, 4, 32, 3), cut, core, {'B', 'M'}};
    for (const auto& bytes : cases)
        EXPECT_EQ(PngFromBmp(bytes.data(), bytes.size()), "");
    EXPECT_EQ(PngFromBmp(nullptr, 0), "");
}
