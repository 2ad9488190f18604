// The record image VXRC_SaveIDCard writes: both sides of the card, one
// above the other, on a white page. The plain part lays it out, paints the
// card faces and places the photo; the Windows layer draws the texts.
#pragma once

#include <string>

#include "card.h"
#include "image.h"

namespace sim
{

struct Box
{
    int x = 0, y = 0, w = 0, h = 0;
};

// 7.5 pixels a millimetre: a card (85.6 x 54 mm) is 642 x 405.
inline constexpr double kPxPerMm = 7.5;
inline constexpr int kCardW = 642, kCardH = 405, kMargin = 36;
inline constexpr int kPageW = kCardW + 2 * kMargin;
inline constexpr int kPageH = 3 * kMargin + 2 * kCardH + 28;  // room for a caption

inline constexpr Box kFrontBox{kMargin, kMargin, kCardW, kCardH};
inline constexpr Box kBackBox{kMargin, 2 * kMargin + kCardH, kCardW, kCardH};

// A point or length on a card face in millimetres, as pixels on the page.
inline int Mm(double mm)
{
    return int(mm * kPxPerMm + 0.5);
}

// Where the photo sits on the front face (page coordinates).
Box PhotoBox();

// Page, card faces with their background pattern, and the photo (near-white
// pixels left out, as the program shows it).
Image PaintRecordBase(const Image& photo);

// Texts as printed: values trimmed of padding, dates split or dotted.
std::u16string TrimSpaces(const std::u16string& s);
struct BirthParts
{
    std::u16string year, month, day;  // month and day without a leading zero
};
// False when the value is not YYYYMMDD.
bool SplitBirthDay(const std::u16string& yyyymmdd, BirthParts& out);
// "2016.03.02-2036.03.02"; a non-date (e.g. 长期) is kept as it is.
std::u16string ValidityText(const std::u16string& start, const std::u16string& end);

}  // namespace sim
