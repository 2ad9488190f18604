// The demo deck: fictional holders the simulated reader cycles through when
// no scenario is given. Every number is valid and matches its birth date.
#pragma once

#include <vector>

#include "card.h"

namespace sim
{

// Cards "demo1".."demo6"; demo6's name is space-padded as readers pad it.
const std::vector<Card>& DemoDeck();

// The card with that id, or null.
const Card* FindDemoCard(std::string_view id);

}  // namespace sim
