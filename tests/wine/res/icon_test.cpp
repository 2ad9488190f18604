// The program icon: one 64 x 64 image, 32 bits with alpha, as a classic DIB.
#include "res/resource.h"
#include "res_module.h"

#include <gtest/gtest.h>

using namespace kxtest;

namespace
{

#pragma pack(push, 2)
struct GroupEntry  // GRPICONDIRENTRY
{
    BYTE width, height, colours, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

std::vector<uint8_t> IconImage()
{
    return ResourceBytes(RT_ICON, MAKEINTRESOURCEW(1), kLangChinesePrc);
}

}  // namespace

TEST(ProgramIcon, GroupNamesOneImage)
{
    std::vector<uint8_t> group = ResourceBytes(RT_GROUP_ICON, MAKEINTRESOURCEW(IDR_MAINFRAME), kLangChinesePrc);
    ASSERT_EQ(group.size(), 6u + sizeof(GroupEntry));
    EXPECT_EQ(ReadAt<uint16_t>(group, 0), 0);
    EXPECT_EQ(ReadAt<uint16_t>(group, 2), 1) << "type: icon";
    EXPECT_EQ(ReadAt<uint16_t>(group, 4), 1) << "images";
    GroupEntry e = ReadAt<GroupEntry>(group, 6);
    EXPECT_EQ(e.width, 64);
    EXPECT_EQ(e.height, 64);
    EXPECT_EQ(e.bitCount, 32);
    EXPECT_EQ(e.bytes, 16936u);
    EXPECT_EQ(e.id, 1);
}

TEST(ProgramIcon, ImageIsA32BitDibWithMask)
{
    std::vector<uint8_t> image = IconImage();
    ASSERT_EQ(image.size(), 40u + 16384u + 512u) << "header, colour, mask; not PNG";
    BITMAPINFOHEADER h = ReadAt<BITMAPINFOHEADER>(image, 0);
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biWidth, 64);
    EXPECT_EQ(h.biHeight, 128) << "colour and mask";
    EXPECT_EQ(h.biBitCount, 32);
    EXPECT_EQ(h.biCompression, static_cast<DWORD>(BI_RGB));
}

TEST(ProgramIcon, GoldMarkOnAClearGround)
{
    std::vector<uint8_t> image = IconImage();
    ASSERT_EQ(image.size(), 16936u);
    int clear = 0, opaque = 0;
    long red = 0, blue = 0;
    for (size_t at = 40; at < 40 + 16384; at += 4)
    {
        uint8_t alpha = image[at + 3];
        clear += alpha == 0;
        if (alpha == 255)
            ++opaque, red += image[at + 2], blue += image[at];
    }
    EXPECT_GT(clear, 64 * 4) << "corners should be transparent";
    EXPECT_GT(opaque, 64 * 64 / 2);
    EXPECT_GT(red, blue * 2) << "gold, not grey or blue";

    HICON icon = CreateIconFromResourceEx(image.data(), static_cast<DWORD>(image.size()), TRUE, 0x00030000, 64, 64,
                                          LR_DEFAULTCOLOR);
    EXPECT_NE(icon, nullptr);
    DestroyIcon(icon);
}
