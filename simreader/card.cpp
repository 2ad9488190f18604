/*
 * Maps a property key to its Prop index by comparing it with the key table of its encoding.
 */
#include "card.h"

namespace sim
{

int PropIndex(std::u16string_view key)
{
    for (int i = 0; i < kPropCount; ++i)
        if (kPropKeys[i] == key)
            return i;
    return kPropCount;
}

int PropIndex(std::string_view key)
{
    for (int i = 0; i < kPropCount; ++i)
        if (kPropKeysUtf8[i] == key)
            return i;
    return kPropCount;
}

}  // namespace sim
