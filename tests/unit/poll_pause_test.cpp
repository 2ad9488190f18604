// The test switch for the poll pause takes sane values only.
#include <gtest/gtest.h>

#include "core/poll_pause.h"

namespace
{

struct PauseCase
{
    const char* value;  // null: not set
    int ms;
};

TEST(PollPause, OnlyAPlainNumberWithinBoundsShortensIt)
{
    const PauseCase cases[] = {
        {nullptr, 500}, {"", 500},    {"20", 20},    {"5", 5},
        {"500", 500},   {"4", 500},   {"0", 500},    {"501", 500},
        {"-20", 500},   {"+20", 500}, {"20ms", 500}, {" 20", 500},
        {"2.5", 500},   {"abc", 500}, {"020", 20},   {"99999999999999999999", 500},
    };
    for (const PauseCase& c : cases)
        EXPECT_EQ(PollPauseMs(c.value), c.ms) << (c.value ? c.value : "(not set)");
}

}  // namespace
