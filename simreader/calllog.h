// Lines of the simulated reader's call log: two a library call, written as
// it enters and as it leaves, and one a note:
//   <ms> t=<thread> [q=<ticks> ]> <function>[ "<argument>"]
//   <ms> t=<thread> [q=<ticks> ]<function>[ "<argument>"] -> <result>
//   <ms> t=<thread> [q=<ticks> ]! <note>
// The argument (key or path) and GetPropValue's value are quoted as
// QuoteForLog does; a missing value is the bare word (null).
// <ticks> is the raw performance counter when the line was written. It is
// system-wide, so another process (a benchmark) can set its own readings
// against the library's calls; <ms> counts from the library's load.
// Lines are written in the order of their stamps, so a call entered between
// another call's enter and leave lines ran while that one was in progress.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sim
{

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
    std::string call;      // e.g. VXRC_ReadCard; "!" for a note
    bool enter = false;    // the call's enter line: no result yet
    std::optional<std::string> arg;
    std::string result;         // unquoted; empty on an enter line
    bool resultQuoted = false;  // a value, as opposed to a bare word like (null)
    std::string note;
};

// Without the line end.
std::string FormatEnterLine(const LogStamp& stamp, std::string_view call, const std::optional<std::string>& arg);
std::string FormatCallLine(const LogStamp& stamp, std::string_view call, const std::optional<std::string>& arg,
                           std::string_view result, bool quoteResult);
std::string FormatNoteLine(const LogStamp& stamp, std::string_view note);

// False when the line has another shape.
bool ParseLogLine(std::string_view line, LogLine& out);

// Two library calls in progress at once: `second` entered after `first` had
// entered and before it left. Each is named by its enter line, or by its
// leave line when the log has no enter line for it.
struct CallOverlap
{
    LogLine first, second;
    size_t firstIndex = 0, secondIndex = 0;  // in the lines searched
    std::string Text() const;                // for a test's failure message
};

// The overlap whose second call entered earliest, or nullopt when no two
// calls overlap, from any threads. A leave line pairs with the latest open
// enter line of its thread and function. A call with no enter line (the log
// was opened during it) counts as in progress from the log's start; one
// with no leave line, to its end. Notes are left out.
std::optional<CallOverlap> FindOverlap(const std::vector<LogLine>& lines);

}  // namespace sim
