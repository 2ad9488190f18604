#include "core/app_dir.h"

#include "core/cp936.h"

std::string AppDirFromModulePath(const char* path, std::size_t length, std::size_t capacity)
{
    if (path == nullptr || length == 0 || length >= capacity)
        return kFallbackAppDir;
    const std::string_view full(path, length);
    const std::size_t slash = FindLastChar(full, '\\');
    if (slash == std::string_view::npos)
        return kFallbackAppDir;
    return std::string(full.substr(0, slash + 1));
}
