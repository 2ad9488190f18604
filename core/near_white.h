// The holder photo's white surround is keyed out so that the window's
// picture shows through it.
#pragma once

#include <cstddef>
#include <cstdint>

// A channel of at least this value counts as near-white.
inline constexpr uint8_t kNearWhiteMin = 250;

// pBytes holds 32-bit pixels as blue, green, red, alpha, one run of cb
// bytes. Every pixel whose red, green and blue are all near-white gets alpha
// 0; colour bytes and every other alpha stay as they are.
void ClearNearWhiteAlpha(uint8_t* pBytes, size_t cb);
