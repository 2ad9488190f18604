// JPEG encoding through GDI+ (flat API).
#pragma once

#include <string>

// `bits`: top-down 32-bit BGRX rows of `stride` bytes. True when written.
bool SaveJpeg(const void* bits, int width, int height, int stride, const std::wstring& path);
