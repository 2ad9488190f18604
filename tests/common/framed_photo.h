// The holder photo the drawing tests give the program: 40 x 50, a white
// frame 6 pixels wide, a (250, 250, 250) ring of 4, a (249, 255, 255) ring
// of 3, then the inside. The first two rings must let the background show
// through; the rest keeps its colours. Written with the simulated reader's
// own BMP encoder (simcore).
#pragma once

#include <algorithm>

#include "image.h"

namespace testphoto
{

inline constexpr int kWidth = 40, kHeight = 50;
inline constexpr sim::Rgb kInside{200, 30, 40};
inline constexpr sim::Rgb kAlmostWhite{249, 255, 255};  // one channel short of near-white

inline sim::Image FramedPhoto()
{
    sim::Image image(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            const int edge = std::min(std::min(x, kWidth - 1 - x), std::min(y, kHeight - 1 - y));
            image.at(x, y) = edge < 6    ? sim::Rgb{255, 255, 255}
                             : edge < 10 ? sim::Rgb{250, 250, 250}
                             : edge < 13 ? kAlmostWhite
                                         : kInside;
        }
    return image;
}

}  // namespace testphoto
