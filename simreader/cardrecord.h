// Draws the record image of a card (both faces, texts and photo) with GDI.
#pragma once

#include <cstdint>
#include <vector>

#include "card.h"
#include "image.h"

// Top-down 32-bit BGRX pixels of sim::kPageW x sim::kPageH; false when GDI
// failed.
bool DrawCardRecord(const sim::Card& card, const sim::Image& photo, std::vector<uint32_t>& pixels);
