// zp.bmp as the simulated reader writes it, and the record image's base.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "deck.h"
#include "portrait.h"
#include "record.h"

namespace
{

uint32_t U32(const std::vector<uint8_t>& b, size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}
uint16_t U16(const std::vector<uint8_t>& b, size_t at)
{
    return uint16_t(b[at] | b[at + 1] << 8);
}

TEST(SimBmp, HeaderAndRows)
{
    sim::Image image(3, 2, {10, 20, 30});
    image.at(0, 0) = {1, 2, 3};  // top left
    const std::vector<uint8_t> file = sim::EncodeBmp24(image);
    const size_t stride = 12;  // 9 bytes padded to 4
    ASSERT_EQ(file.size(), 54 + stride * 2);
    EXPECT_EQ(std::memcmp(file.data(), "BM", 2), 0);
    EXPECT_EQ(U32(file, 2), file.size());
    EXPECT_EQ(U32(file, 10), 54u);
    EXPECT_EQ(U32(file, 14), 40u);
    EXPECT_EQ(int32_t(U32(file, 18)), 3);
    EXPECT_EQ(int32_t(U32(file, 22)), 2);  // positive: bottom-up
    EXPECT_EQ(U16(file, 26), 1);
    EXPECT_EQ(U16(file, 28), 24);
    EXPECT_EQ(U32(file, 30), 0u);
    EXPECT_EQ(U32(file, 34), stride * 2);
    // The top row comes last, blue first.
    EXPECT_EQ(file[54 + stride], 3);
    EXPECT_EQ(file[54 + stride + 2], 1);
    EXPECT_EQ(file[54], 30);

    const sim::Image back = sim::DecodeBmp24(file);
    ASSERT_EQ(back.width, 3);
    EXPECT_EQ(back.at(0, 0).r, 1);
    EXPECT_EQ(back.at(2, 1).b, 30);
}

// Only a file whose rows all lie within it goes to the system's loader.
TEST(SimBmp, WholeUncompressedFilesOnly)
{
    const std::vector<uint8_t> file = sim::EncodeBmp24(sim::Image(3, 2, {10, 20, 30}));
    EXPECT_TRUE(sim::IsWholeUncompressedBmp(file));
    auto with = [&file](size_t at, uint32_t value, int bytes) {
        std::vector<uint8_t> changed = file;
        for (int i = 0; i < bytes; ++i)
            changed[at + i] = uint8_t(value >> (8 * i));
        return changed;
    };
    const std::vector<uint8_t> bad[] = {
        std::vector<uint8_t>(file.begin(), file.end() - 1),  // the last row cut short
        std::vector<uint8_t>(file.begin(), file.begin() + 54),
        std::vector<uint8_t>(),
        with(0, 'X', 1),
        with(18, 0x7FFFFFFF, 4),  // an enormous width
        with(22, 0x80000000, 4),  // the most negative height
        with(18, 0, 4),
        with(22, 0, 4),
        with(10, 0xFFFFFFF0, 4),  // pixels past the end
        with(28, 7, 2),           // no such depth
        with(30, 1, 4),           // RLE
        with(26, 2, 2),
    };
    for (const auto& b : bad)
        EXPECT_FALSE(sim::IsWholeUncompressedBmp(b));
    EXPECT_TRUE(sim::IsWholeUncompressedBmp(with(22, uint32_t(-2), 4)));  // top-down
}

TEST(SimPortrait, FigureOnWhite)
{
    std::set<std::vector<uint8_t>> distinct;
    for (int i = 0; i < sim::PortraitStyleCount(); ++i)
    {
        SCOPED_TRACE(i);
        const sim::Image photo = sim::DrawPortrait(sim::PortraitPreset(i));
        ASSERT_EQ(photo.width, 102);
        ASSERT_EQ(photo.height, 126);
        EXPECT_EQ(sim::EncodeBmp24(photo).size(), 54u + 308 * 126);
        // The surround the program keys out: corners and upper side edges.
        for (int y = 0; y < 60; ++y)
        {
            EXPECT_TRUE(sim::IsNearWhite(photo.at(0, y)));
            EXPECT_TRUE(sim::IsNearWhite(photo.at(101, y)));
        }
        for (int x = 0; x < 102; ++x)
            EXPECT_TRUE(sim::IsNearWhite(photo.at(x, 0)));
        // The figure is never near-white: face, neck, shoulders, bottom row.
        int figure = 0;
        for (int y = 0; y < 126; ++y)
            for (int x = 0; x < 102; ++x)
                figure += !sim::IsNearWhite(photo.at(x, y));
        EXPECT_GT(figure, 102 * 126 / 3);
        for (int y = 40; y < 126; ++y)
            EXPECT_FALSE(sim::IsNearWhite(photo.at(51, y))) << y;
        for (int x = 0; x < 102; ++x)
            EXPECT_FALSE(sim::IsNearWhite(photo.at(x, 125))) << x;
        distinct.insert(sim::EncodeBmp24(photo));
    }
    EXPECT_EQ(int(distinct.size()), sim::PortraitStyleCount());
}

TEST(SimPortrait, StyleFitsTheHolder)
{
    std::set<int> used;
    for (const sim::Card& card : sim::DemoDeck())
        used.insert(sim::PortraitIndexFor(card));
    EXPECT_EQ(used.size(), sim::DemoDeck().size()) << "each demo holder looks different";

    sim::Card card;
    card.props[sim::kSex] = u"女";
    card.props[sim::kBirthDay] = u"19500101";
    EXPECT_EQ(sim::PortraitIndexFor(card), 1);  // an older woman
    card.props[sim::kSex] = u"男";
    EXPECT_EQ(sim::PortraitIndexFor(card), 7);
    card.photo.style = 2;
    EXPECT_EQ(sim::PortraitIndexFor(card), 2);
}

TEST(SimRecord, PhotoSitsOnTheFrontWithoutItsSurround)
{
    sim::Image photo(102, 126);  // white, with a dark centre
    for (int y = 40; y < 80; ++y)
        for (int x = 30; x < 70; ++x)
            photo.at(x, y) = {20, 30, 40};
    const sim::Image page = sim::PaintRecordBase(photo);
    const sim::Box box = sim::PhotoBox();
    EXPECT_EQ(page.width, sim::kPageW);
    EXPECT_GE(sim::kFrontBox.x + sim::kFrontBox.w, box.x + box.w);
    const sim::Rgb centre = page.at(box.x + box.w / 2, box.y + box.h / 2);
    EXPECT_LT(centre.r, 40);
    // The white surround shows the card face, not white.
    EXPECT_FALSE(sim::IsNearWhite(page.at(box.x + 3, box.y + 3)));
    EXPECT_TRUE(sim::IsNearWhite(page.at(2, 2)));  // the page around the cards
}

TEST(SimRecord, PrintedTexts)
{
    EXPECT_EQ(sim::TrimSpaces(u"  关志刚 \u3000 "), u"关志刚");
    sim::BirthParts birth;
    ASSERT_TRUE(sim::SplitBirthDay(u"19880605", birth));
    EXPECT_EQ(birth.year, u"1988");
    EXPECT_EQ(birth.month, u"6");
    EXPECT_EQ(birth.day, u"5");
    EXPECT_FALSE(sim::SplitBirthDay(u"1988065", birth));
    EXPECT_EQ(sim::ValidityText(u"20160302", u"20360302"), u"2016.03.02-2036.03.02");
    EXPECT_EQ(sim::ValidityText(u"20100517", u"长期"), u"2010.05.17-长期");
}

}  // namespace
