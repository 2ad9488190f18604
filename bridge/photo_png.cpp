#include "bridge/photo_png.h"

#include <array>
#include <cstring>

#include "core/bmp_check.h"

namespace
{
std::uint32_t ReadLe(const std::uint8_t* p, int nBytes)
{
    std::uint32_t value = 0;
    for (int i = nBytes - 1; i >= 0; --i)
        value = (value << 8) | p[i];
    return value;
}

void PutBe32(std::string& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

std::uint32_t Crc32(const std::string& bytes, std::size_t first)
{
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n)
        {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = first; i < bytes.size(); ++i)
        crc = table[(crc ^ static_cast<std::uint8_t>(bytes[i])) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

void PutChunk(std::string& png, const char* szType, const std::string& data)
{
    PutBe32(png, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeAt = png.size();
    png.append(szType, 4);
    png += data;
    PutBe32(png, Crc32(png, typeAt));
}

// zlib with stored blocks: a card photo is some 40 KB either way, and a
// stored stream needs no compressor in the program.
std::string StoredZlib(const std::string& raw)
{
    std::string z("\x78\x01", 2);
    std::size_t at = 0;
    do
    {
        const std::size_t n = std::min<std::size_t>(raw.size() - at, 65535);
        const bool bLast = at + n == raw.size();
        z.push_back(bLast ? 1 : 0);
        z.push_back(static_cast<char>(n & 0xFF));
        z.push_back(static_cast<char>(n >> 8));
        z.push_back(static_cast<char>(~n & 0xFF));
        z.push_back(static_cast<char>((~n >> 8) & 0xFF));
        z.append(raw, at, n);
        at += n;
    } while (at < raw.size());
    std::uint32_t a = 1, b = 0;
    for (unsigned char c : raw)
    {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    PutBe32(z, (b << 16) | a);
    return z;
}
}  // namespace

std::string PngFromBmp(const std::uint8_t* pBytes, std::size_t cb)
{
    if (!pBytes || !IsWholeBmp(pBytes, cb))
        return {};
    // The old 12-byte header places its fields elsewhere: such a file is
    // read as nothing rather than from the wrong places.
    if (ReadLe(pBytes + 14, 4) < 40)
        return {};
    const std::uint32_t nPixelsAt = ReadLe(pBytes + 10, 4);
    const auto nWidth = static_cast<std::int32_t>(ReadLe(pBytes + 18, 4));
    const auto nHeightSigned = static_cast<std::int32_t>(ReadLe(pBytes + 22, 4));
    const std::uint32_t nBits = ReadLe(pBytes + 28, 2);
    const std::uint32_t nCompression = ReadLe(pBytes + 30, 4);
    if ((nBits != 24 && nBits != 32) || nCompression != 0 || nWidth <= 0 || nHeightSigned == 0)
        return {};
    const bool bBottomUp = nHeightSigned > 0;
    const std::int32_t nHeight = bBottomUp ? nHeightSigned : -nHeightSigned;
    const std::size_t nPixelBytes = nBits / 8;
    const std::size_t nStride = (static_cast<std::size_t>(nWidth) * nBits + 31) / 32 * 4;

    std::string raw;
    raw.reserve(static_cast<std::size_t>(nHeight) * (1 + 3 * static_cast<std::size_t>(nWidth)));
    for (std::int32_t y = 0; y < nHeight; ++y)
    {
        const std::int32_t nRow = bBottomUp ? nHeight - 1 - y : y;
        const std::uint8_t* pRow = pBytes + nPixelsAt + static_cast<std::size_t>(nRow) * nStride;
        raw.push_back(0);  // no filter
        for (std::int32_t x = 0; x < nWidth; ++x)
        {
            const std::uint8_t* p = pRow + x * nPixelBytes;
            raw.push_back(static_cast<char>(p[2]));
            raw.push_back(static_cast<char>(p[1]));
            raw.push_back(static_cast<char>(p[0]));
        }
    }

    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    PutBe32(header, static_cast<std::uint32_t>(nWidth));
    PutBe32(header, static_cast<std::uint32_t>(nHeight));
    header += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB, no interlace
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", StoredZlib(raw));
    PutChunk(png, "IEND", std::string());
    return png;
}
