// What PRAGMA quick_check answered, judged: damage, or pages that could not
// be read just now. SQLite reports both as lines of text, and only damage
// may set an index aside; a read that failed (a USB stick pulled, a network
// folder that dropped, a lock) leaves it for a later reading.
#pragma once

#include <string>
#include <vector>

// SQLITE_OK for the single line "ok"; SQLITE_IOERR when any line says a
// page could not be read for another reason than damage; else SQLITE_CORRUPT.
int QuickCheckVerdict(const std::vector<std::string>& lines);
