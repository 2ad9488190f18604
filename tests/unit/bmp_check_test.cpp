#include "core/bmp_check.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// A BMP file with a 40-byte header; rows padded to four bytes.
std::vector<uint8_t> Bmp(int32_t width, int32_t height, uint16_t bits, uint32_t compression = 0)
{
    const uint32_t stride = (static_cast<uint32_t>(width) * bits + 31) / 32 * 4;
    const uint32_t rows = static_cast<uint32_t>(height < 0 ? -height : height);
    std::vector<uint8_t> b(54 + stride * rows, 0);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, static_cast<uint32_t>(b.size()));
    Put32(b, 10, 54);
    Put32(b, 14, 40);
    Put32(b, 18, static_cast<uint32_t>(width));
    Put32(b, 22, static_cast<uint32_t>(height));
    Put16(b, 26, 1);
    Put16(b, 28, bits);
    Put32(b, 30, compression);
    return b;
}

bool Whole(const std::vector<uint8_t>& b)
{
    return IsWholeBmp(b.data(), b.size());
}

TEST(BmpCheck, WholeFilesPass)
{
    EXPECT_TRUE(Whole(Bmp(102, 126, 24)));   // a card photo
    EXPECT_TRUE(Whole(Bmp(102, -126, 24)));  // rows top-down
    EXPECT_TRUE(Whole(Bmp(1, 1, 1)));
    EXPECT_TRUE(Whole(Bmp(33, 7, 32)));
}

TEST(BmpCheck, DamagedOrForeignFilesFail)
{
    const std::vector<uint8_t> photo = Bmp(102, 126, 24);
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"header only", std::vector<uint8_t>(photo.begin(), photo.begin() + 54)});
    cases.push_back({"last row missing", std::vector<uint8_t>(photo.begin(), photo.end() - 308)});
    cases.push_back({"last byte missing", std::vector<uint8_t>(photo.begin(), photo.end() - 1)});
    cases.push_back({"not a BMP", std::vector<uint8_t>(photo.size(), 'x')});
    auto png = photo;
    std::memcpy(png.data(), "\x89PNG", 4);
    cases.push_back({"a PNG signature", png});
    cases.push_back({"enormous width", Bmp(102, 126, 24)});
    Put32(cases.back().bytes, 18, 0x7FFFFFFF);
    cases.push_back({"enormous height", Bmp(102, 126, 24)});
    Put32(cases.back().bytes, 22, 0x80000000u);  // INT32_MIN rows
    cases.push_back({"zero width", Bmp(102, 126, 24)});
    Put32(cases.back().bytes, 18, 0);
    cases.push_back({"bits beyond the file", Bmp(102, 126, 24)});
    Put32(cases.back().bytes, 10, static_cast<uint32_t>(photo.size()));
    cases.push_back({"bits inside the header", Bmp(102, 126, 24)});
    Put32(cases.back().bytes, 10, 20);
    cases.push_back({"unknown header size", Bmp(102, 126, 24)});
    Put32(cases.back().bytes, 14, 41);
    cases.push_back({"odd depth", Bmp(102, 126, 24)});
    Put16(cases.back().bytes, 28, 7);
    cases.push_back({"two planes", Bmp(102, 126, 24)});
    Put16(cases.back().bytes, 26, 2);
    cases.push_back({"embedded JPEG", Bmp(102, 126, 24, 4)});
    for (const auto& c : cases)
        EXPECT_FALSE(IsWholeBmp(c.bytes.data(), c.bytes.size())) << c.what;
}

TEST(BmpCheck, RunLengthFilesNeedTheirAnnouncedBytes)
{
    auto rle = Bmp(16, 16, 8, 1);
    rle.resize(54 + 100);
    Put32(rle, 34, 100);  // size of the coded bits
    EXPECT_TRUE(Whole(rle));
    Put32(rle, 34, 101);
    EXPECT_FALSE(Whole(rle));
    Put32(rle, 34, 0);
    EXPECT_FALSE(Whole(rle));
}

TEST(BmpCheck, OversizedFilesFail)
{
    std::vector<uint8_t> big = Bmp(2048, 2049, 32);  // 16 MiB of bits and the header
    EXPECT_GT(big.size(), kMaxPhotoFileBytes);
    EXPECT_FALSE(Whole(big));
}

}  // namespace
