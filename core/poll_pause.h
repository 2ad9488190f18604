// The pause between two polls of the reader: 500 ms at every desk. A test
// switch, the environment variable KX_TEST_POLL_PAUSE_MS, shortens it for
// the long-run test (scripts/soak.sh), which needs thousands of polls in
// minutes. Operators never set it; a value that is not a plain number of
// milliseconds from kMinPollPauseMs to kPollPauseMs is ignored.
#pragma once

constexpr char kPollPauseEnv[] = "KX_TEST_POLL_PAUSE_MS";
constexpr int kPollPauseMs = 500;
constexpr int kMinPollPauseMs = 5;  // below this the worker would all but spin

// The pause for the switch's value (null: not set).
int PollPauseMs(const char* pszValue);
