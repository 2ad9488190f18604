// A generated head-and-shoulders holder photo, 102 x 126 like a card photo,
// on a pure white surround (the program keys out near-white pixels).
#pragma once

#include "card.h"
#include "image.h"

namespace sim
{

inline constexpr int kPhotoWidth = 102;
inline constexpr int kPhotoHeight = 126;

struct PortraitStyle
{
    enum Hair
    {
        kShort,
        kSidePart,
        kCropped,
        kLong,
        kBob,
        kBun
    };
    Rgb skin;
    Rgb hair;
    Rgb clothes;
    Rgb collar;  // shirt inside the neckline; clothes colour for a plain top
    Hair cut = kShort;
    bool glasses = false;
    float faceWidth = 1.0f;  // 0.9 .. 1.1
};

int PortraitStyleCount();
const PortraitStyle& PortraitPreset(int index);  // index taken modulo the count

// The preset a card's photo uses: its own style, else one that fits the
// holder's sex and age, varied by the identity number.
int PortraitIndexFor(const Card& card);

Image DrawPortrait(const PortraitStyle& style);

}  // namespace sim
