// The card photo as the bridge hands it over: the library's BMP, encoded
// once as PNG when the card is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A PNG (8-bit RGB) of an uncompressed 24- or 32-bit BMP, rows either way
// up; empty for anything else, and for a file that is not whole.
std::string PngFromBmp(const std::uint8_t* pBytes, std::size_t cb);
