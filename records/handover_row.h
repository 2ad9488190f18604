// One row of the hand-over log: a client given one card's data.
#pragma once

#include <string>
#include <string_view>

// The client of a card typed into another program by the hotkey.
inline constexpr char kHandoverKeyboard[] = "keyboard";

struct KxHandoverRow
{
    std::string client;    // the web origin, "token" for a native program, kHandoverKeyboard for the hotkey
    std::string idNumber;  // as read
    std::string firstAt;   // local ISO time, "2026-12-18T09:30:00"
    std::string lastAt;
    int nCount = 0;
};

// One hand-over to be written: a client given one card's data at a moment.
struct KxHandoverNote
{
    std::string client;
    std::string idNumber;
    std::string at;  // local ISO time
};

// An identity number as the log shows it: the first four and the last four
// characters, a star for each between; all stars when shorter than nine.
std::string MaskIdNumber(std::string_view id);
