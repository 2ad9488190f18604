// Whether the bytes of a photo file are a whole BMP, before they are handed
// to a decoder: the reader library rewrites the photo while the window may
// be reading it, and a half-written file must show nothing rather than a
// half picture.
#pragma once

#include <cstddef>
#include <cstdint>

// A card photo is about 40 KB; anything far larger is not one.
inline constexpr size_t kMaxPhotoFileBytes = 16u << 20;
inline constexpr int32_t kMaxPhotoSide = 4096;

// True when the file header and bitmap header are sound and every row of
// pixels they announce lies within the cb bytes.
bool IsWholeBmp(const uint8_t* pBytes, size_t cb);
