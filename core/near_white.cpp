#include "core/near_white.h"

void ClearNearWhiteAlpha(uint8_t* pBytes, size_t cb)
{
    for (size_t i = 3; i < cb; i += 4)
    {
        if (pBytes[i - 1] >= kNearWhiteMin && pBytes[i - 2] >= kNearWhiteMin && pBytes[i - 3] >= kNearWhiteMin)
            pBytes[i] = 0;
    }
}
