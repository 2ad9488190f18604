#include "core/bmp_check.h"

namespace
{

constexpr size_t kFileHeaderBytes = 14;
constexpr uint32_t kCoreHeaderBytes = 12;  // OS/2 1.x: 16-bit sizes
constexpr uint32_t kInfoHeaderBytes = 40;
constexpr uint32_t kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3;

uint32_t U16(const uint8_t* p)
{
    return p[0] | (p[1] << 8);
}

uint32_t U32(const uint8_t* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

bool IsKnownHeaderSize(uint32_t n)
{
    return n == kCoreHeaderBytes || n == kInfoHeaderBytes || n == 52 || n == 56 || n == 64 || n == 108 || n == 124;
}

bool IsKnownDepth(uint32_t bits)
{
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

}  // namespace

bool IsWholeBmp(const uint8_t* pBytes, size_t cb)
{
    if (!pBytes || cb < kFileHeaderBytes + 4 || cb > kMaxPhotoFileBytes || pBytes[0] != 'B' || pBytes[1] != 'M')
        return false;
    const uint32_t offBits = U32(pBytes + 10);
    const uint8_t* info = pBytes + kFileHeaderBytes;
    const uint32_t headerBytes = U32(info);
    if (!IsKnownHeaderSize(headerBytes) || kFileHeaderBytes + headerBytes > cb)
        return false;
    if (offBits < kFileHeaderBytes + headerBytes || offBits >= cb)
        return false;

    int64_t width, height;
    uint32_t planes, bits, compression = kBiRgb, sizeImage = 0;
    if (headerBytes == kCoreHeaderBytes)
    {
        width = U16(info + 4);
        height = U16(info + 6);
        planes = U16(info + 8);
        bits = U16(info + 10);
    }
    else
    {
        width = static_cast<int32_t>(U32(info + 4));
        height = static_cast<int32_t>(U32(info + 8));  // negative: rows top-down
        planes = U16(info + 12);
        bits = U16(info + 14);
        compression = U32(info + 16);
        sizeImage = U32(info + 20);
    }
    if (height < 0)
        height = -height;
    if (width <= 0 || height <= 0 || width > kMaxPhotoSide || height > kMaxPhotoSide || planes != 1 ||
        !IsKnownDepth(bits))
        return false;

    const uint64_t available = cb - offBits;
    if (compression == kBiRgb || compression == kBiBitfields)
    {
        const uint64_t stride = (static_cast<uint64_t>(width) * bits + 31) / 32 * 4;
        return stride * static_cast<uint64_t>(height) <= available;
    }
    if ((compression == kBiRle8 && bits == 8) || (compression == kBiRle4 && bits == 4))
        return sizeImage != 0 && sizeImage <= available;  // run-length rows have no fixed size
    return false;                                         // embedded JPEG or PNG, or unknown
}
