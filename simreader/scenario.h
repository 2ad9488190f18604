// What the simulated reader does, read from a small UTF-8 text file (the
// format is described in README.md). An empty text is the demo.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "card.h"

namespace sim
{

struct PollStep
{
    int code = 0;
    int card = -1;     // index into Scenario::cards when code is 1
    int delayMs = -1;  // -1: the scenario's delay
};

struct Scenario
{
    enum RunOut
    {
        kRepeatLast,
        kLoop
    };

    int init = 1;                // answer of VXRC_Init
    std::vector<PollStep> poll;  // never empty after parsing
    RunOut runOut = kRepeatLast;
    int delayMs = 0;         // each VXRC_ReadCard takes this long
    int save = 1;            // VXRC_SaveIDCard: 1 writes the record; any other answer is given without writing
    bool saveWrites = true;  // false: even 1 is answered without writing (a library that lies)
    std::optional<std::u16string> log;  // call log path as written
    std::vector<Card> cards;            // those the sequence names
};

struct ScenarioResult
{
    bool ok = false;
    Scenario scenario;
    int line = 0;       // of the error, 1-based
    std::string error;  // UTF-8

    std::string Message() const;  // "line N: error"
};

ScenarioResult ParseScenario(std::string_view utf8);

// The demo rhythm over `cards` cards: a few polls without a card, the card,
// then the card lies on the reader; looping.
std::vector<PollStep> DemoCycle(int cards);

// The step of the next poll; `next` starts at 0 and is advanced. Past the
// end the last step repeats, or the sequence starts over.
const PollStep& NextStep(const Scenario& scenario, size_t& next);

}  // namespace sim
