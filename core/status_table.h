// What one poll of the reader shows: the card-shown state and the two
// status lines, by the code VXRC_ReadCard answered.
#pragma once

struct StatusAction
{
    int nCardShown;          // the new card-shown state, or -1: unchanged
    bool bWrite;             // whether both status lines are written
    const char* pszReader;   // the reader-state line
    const char* pszMessage;  // the message line
};

// Codes outside -4..1, and code 0, change nothing.
StatusAction StatusForCode(int code, bool bCardShown);

// A status line is first blanked with this, then given its text, so that a
// label that misses the second write never shows a stale text.
inline constexpr char kStatusBlank[] = "                     ";
static_assert(sizeof kStatusBlank == 22, "21 spaces");
