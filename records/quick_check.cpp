#include "records/quick_check.h"

#include "third_party/sqlite/sqlite3.h"

#include <cstdlib>

namespace
{

// "... unable to get the page. error code=522": a read that failed with
// that SQLite code. "failed to get page 7": a page of a valid number (a
// number out of range is reported as such) that could not be read.
bool IsReadFailure(const std::string& line)
{
    constexpr const char kCode[] = "unable to get the page. error code=";
    const std::string::size_type at = line.find(kCode);
    if (at != std::string::npos)
    {
        const int rc = std::atoi(line.c_str() + at + sizeof kCode - 1);
        return (rc & 0xff) != SQLITE_CORRUPT;
    }
    return line.find("failed to get page") != std::string::npos;
}

}  // namespace

int QuickCheckVerdict(const std::vector<std::string>& lines)
{
    if (lines.size() == 1 && lines[0] == "ok")
        return SQLITE_OK;
    for (const std::string& line : lines)
        if (IsReadFailure(line))
            return SQLITE_IOERR;
    return SQLITE_CORRUPT;
}
