// Lines of the simulated reader's call log, one a library call:
//   <ms> t=<thread> <function>[ "<argument>"] -> <result>
//   <ms> t=<thread> ! <note>
// The argument (key or path) and GetPropValue's value are quoted as
// QuoteForLog does; a missing value is the bare word (null).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sim {

struct LogLine
{
    long long ms = 0;
    unsigned long thread = 0;
    std::string call;  // e.g. VXRC_ReadCard; "!" for a note
    std::optional<std::string> arg;
    std::string result;  // unquoted
    bool resultQuoted = false;  // a value, as opposed to a bare word like (null)
    std::string note;
};

// Without the line end.
std::string FormatCallLine(long long ms, unsigned long thread, std::string_view call,
                           const std::optional<std::string>& arg, std::string_view result, bool quoteResult);
std::string FormatNoteLine(long long ms, unsigned long thread, std::string_view note);

// False when the line has another shape.
bool ParseLogLine(std::string_view line, LogLine& out);

}  // namespace sim
