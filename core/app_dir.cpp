#include "core/app_dir.h"

std::string AppDirFromModulePath(const char* path, std::size_t length, std::size_t capacity)
{
    if (path == nullptr || length == 0 || length >= capacity)
        return kFallbackAppDir;
    std::string full(path, length);
    // Code page 936 trail bytes can equal '\\' (0x5C), so walk the string by
    // characters: a lead byte 0x81..0xFE always takes the next byte with it.
    std::size_t cut = std::string::npos;
    for (std::size_t i = 0; i < full.size(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(full[i]);
        if (c >= 0x81 && c <= 0xFE && i + 1 < full.size())
            ++i;
        else if (c == '\\')
            cut = i + 1;
    }
    if (cut == std::string::npos)
        return kFallbackAppDir;
    return full.substr(0, cut);
}
