// The program directory: the folder of the program file, ending with a
// backslash. Every file path of the program starts from it.
#pragma once

#include <cstddef>
#include <string>

// Used when the program's own path cannot be had, is cut short, or holds no
// backslash: the current directory, spelled so that paths built on it stay
// well formed and relative to nothing else.
inline constexpr char kFallbackAppDir[] = ".\\";

// Cuts a module path (as GetModuleFileNameA gives it: `length` bytes copied
// into a buffer of `capacity` bytes) just after its last backslash. A length
// of 0 (failure) or one that filled the buffer (the path was truncated, so its
// folder part may be wrong) gives the fallback.
std::string AppDirFromModulePath(const char* path, std::size_t length, std::size_t capacity);
