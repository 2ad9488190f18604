// The artwork's bitmap format, and the two colour facts the window relies on:
// a plain lower field, and button squares whose surround matches it.
#include "res/resource.h"
#include "res_module.h"

#include <gtest/gtest.h>

using namespace kxtest;

namespace
{

struct Art
{
    int id, width, height;
};

const Art kArt[] = {
    {IDB_BACKGROUND, 1425, 1050}, {IDB_SAVE, 178, 178},        {IDB_SAVE_HOVER, 178, 178},
    {IDB_PRINT, 178, 178},        {IDB_PRINT_HOVER, 178, 178}, {IDB_QUERY, 178, 178},
    {IDB_QUERY_HOVER, 178, 178},  {IDB_EXIT, 178, 178},        {IDB_EXIT_HOVER, 178, 178},
};

// A resource DIB: 40-byte header, bottom-up 24-bit rows padded to 4 bytes.
class Dib
{
public:
    explicit Dib(int id) : m_bytes(ResourceBytes(RT_BITMAP, MAKEINTRESOURCEW(id), kLangChinesePrc))
    {
        m_header = ReadAt<BITMAPINFOHEADER>(m_bytes, 0);
    }

    const BITMAPINFOHEADER& Header() const { return m_header; }
    size_t Size() const { return m_bytes.size(); }
    size_t Stride() const { return (m_header.biWidth * 3 + 3) & ~3; }

    // Colour at (x, y) counted from the top, as RGB(r, g, b).
    COLORREF Pixel(int x, int y) const
    {
        size_t at = 40 + (m_header.biHeight - 1 - y) * Stride() + x * 3;
        return RGB(m_bytes[at + 2], m_bytes[at + 1], m_bytes[at]);
    }

private:
    std::vector<uint8_t> m_bytes;
    BITMAPINFOHEADER m_header{};
};

std::string Hex(COLORREF c)
{
    char text[16];
    snprintf(text, sizeof text, "#%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
    return text;
}

}  // namespace

TEST(Artwork, Uncompressed24BitBottomUpAt2834PixelsPerMetre)
{
    for (const Art& art : kArt)
    {
        SCOPED_TRACE(testing::Message() << "bitmap " << art.id);
        Dib dib(art.id);
        ASSERT_GE(dib.Size(), sizeof(BITMAPINFOHEADER));
        const BITMAPINFOHEADER& h = dib.Header();
        EXPECT_EQ(h.biSize, 40u);
        EXPECT_EQ(h.biWidth, art.width);
        EXPECT_EQ(h.biHeight, art.height) << "positive: rows stored bottom-up";
        EXPECT_EQ(h.biPlanes, 1);
        EXPECT_EQ(h.biBitCount, 24);
        EXPECT_EQ(h.biCompression, static_cast<DWORD>(BI_RGB));
        EXPECT_EQ(h.biXPelsPerMeter, 2834);
        EXPECT_EQ(h.biYPelsPerMeter, 2834);
        EXPECT_EQ(h.biClrUsed, 0u) << "no colour table";
        EXPECT_GE(dib.Size(), 40 + dib.Stride() * art.height);
    }
}

TEST(Artwork, LoadsAsDeviceBitmapOfItsSize)
{
    // The way the window and the buttons load them.
    for (const Art& art : kArt)
    {
        SCOPED_TRACE(testing::Message() << "bitmap " << art.id);
        HBITMAP bitmap = LoadBitmapW(ProgramModule(), MAKEINTRESOURCEW(art.id));
        ASSERT_NE(bitmap, nullptr);
        BITMAP info{};
        GetObjectW(bitmap, sizeof info, &info);
        EXPECT_EQ(info.bmWidth, art.width);
        EXPECT_EQ(info.bmHeight, art.height);
        DeleteObject(bitmap);
    }
}

TEST(Artwork, LowerFieldIsPlain)
{
    // Buttons and status lines sit here; the one-pixel border aside, nothing
    // may show through at any scale.
    Dib background(IDB_BACKGROUND);
    ASSERT_EQ(background.Header().biWidth, 1425);
    for (int y = 824; y < 1049; ++y)
        for (int x = 1; x < 1424; ++x)
            if (background.Pixel(x, y) != RGB(55, 55, 62))
                FAIL() << "lower field at " << x << "," << y << " is " << Hex(background.Pixel(x, y));
}

TEST(Artwork, ButtonSquaresEndInThePlainSurround)
{
    for (const Art& art : kArt)
    {
        if (art.id == IDB_BACKGROUND)
            continue;
        SCOPED_TRACE(testing::Message() << "bitmap " << art.id);
        Dib dib(art.id);
        ASSERT_EQ(dib.Header().biWidth, 178);
        for (int i = 0; i < 178; ++i)
            for (COLORREF c : {dib.Pixel(i, 0), dib.Pixel(i, 177), dib.Pixel(0, i), dib.Pixel(177, i)})
                ASSERT_EQ(Hex(c), Hex(RGB(55, 56, 61))) << "edge pixel " << i;
        EXPECT_NE(Hex(dib.Pixel(89, 89)), Hex(RGB(55, 56, 61))) << "the icon is missing";
    }
}
