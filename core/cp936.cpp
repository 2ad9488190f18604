#include "core/cp936.h"

namespace
{

// A lead byte takes the next byte with it, whatever that byte is.
bool IsLeadByte(unsigned char c)
{
    return c >= 0x81 && c <= 0xFE;
}

}  // namespace

std::size_t CharBytesAt(std::string_view text, std::size_t i)
{
    return IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
}

std::size_t FindLastChar(std::string_view text, char c)
{
    std::size_t found = std::string_view::npos;
    for (std::size_t i = 0; i < text.size(); i += CharBytesAt(text, i))
        if (text[i] == c)
            found = i;
    return found;
}
