// Lines of the simulated reader's call log, one a library call:
//   <ms> t=<thread> [q=<ticks> ]<function>[ "<argument>"] -> <result>
//   <ms> t=<thread> [q=<ticks> ]! <note>
// The argument (key or path) and GetPropValue's value are quoted as
// QuoteForLog does; a missing value is the bare word (null).
// <ticks> is the raw performance counter when the line was written. It is
// system-wide, so another process (a benchmark) can set its own readings
// against the library's calls; <ms> counts from the library's load.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sim {

// When and where a line was written; ticks < 0 leaves the counter out.
struct LogStamp
{
    long long ms = 0;
    unsigned long thread = 0;
    long long ticks = -1;
};

struct LogLine
{
    long long ms = 0;
    unsigned long thread = 0;
    long long ticks = -1;  // -1: the line has no counter
    std::string call;  // e.g. VXRC_ReadCard; "!" for a note
    std::optional<std::string> arg;
    std::string result;  // unquoted
    bool resultQuoted = false;  // a value, as opposed to a bare word like (null)
    std::string note;
};

// Without the line end.
std::string FormatCallLine(const LogStamp& stamp, std::string_view call, const std::optional<std::string>& arg,
                           std::string_view result, bool quoteResult);
std::string FormatNoteLine(const LogStamp& stamp, std::string_view note);

// False when the line has another shape.
bool ParseLogLine(std::string_view line, LogLine& out);

}  // namespace sim
