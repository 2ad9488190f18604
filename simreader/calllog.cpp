#include "calllog.h"


#include "simtext.h"

namespace sim {

namespace {

std::string Prefix(const LogStamp& stamp)
{
    std::string prefix = std::to_string(stamp.ms) + " t=" + std::to_string(stamp.thread) + " ";
    if (stamp.ticks >= 0) prefix += "q=" + std::to_string(stamp.ticks) + " ";
    return prefix;
}

// Reads digits up to `stop`; false when there are none or something else.
bool ReadNumber(std::string_view& s, char stop, unsigned long long& out)
{
    const size_t end = s.find(stop);
    if (end == 0 || end == std::string_view::npos) return false;
    out = 0;
    for (size_t i = 0; i < end; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        out = out * 10 + (s[i] - '0');
    }
    s.remove_prefix(end + 1);
    return true;
}

}  // namespace

std::string FormatCallLine(const LogStamp& stamp, std::string_view call, const std::optional<std::string>& arg,
                           std::string_view result, bool quoteResult)
{
    std::string line = Prefix(stamp) + std::string(call);
    if (arg) line += " " + QuoteForLog(*arg);
    return line + " -> " + (quoteResult ? QuoteForLog(result) : std::string(result));
}

std::string FormatNoteLine(const LogStamp& stamp, std::string_view note)
{
    std::string text(note);
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return Prefix(stamp) + "! " + text;
}

bool ParseLogLine(std::string_view s, LogLine& out)
{
    out = LogLine();
    if (!s.empty() && s.back() == '\r') s.remove_suffix(1);
    unsigned long long ms = 0, thread = 0;
    if (!ReadNumber(s, ' ', ms) || s.substr(0, 2) != "t=") return false;
    s.remove_prefix(2);
    if (!ReadNumber(s, ' ', thread)) return false;
    out.ms = static_cast<long long>(ms);
    out.thread = static_cast<unsigned long>(thread);
    if (s.substr(0, 2) == "q=") {
        unsigned long long ticks = 0;
        s.remove_prefix(2);
        if (!ReadNumber(s, ' ', ticks) || ticks > (1ULL << 62)) return false;
        out.ticks = static_cast<long long>(ticks);
    }
    if (s.substr(0, 2) == "! ") {
        out.call = "!";
        out.note = std::string(s.substr(2));
        return true;
    }
    const size_t space = s.find(' ');
    if (space == 0 || space == std::string_view::npos) return false;
    out.call = std::string(s.substr(0, space));
    s.remove_prefix(space + 1);
    size_t used = 0;
    if (!s.empty() && s[0] == '"') {
        std::string arg;
        if (!UnquoteLog(s, arg, used) || s.substr(used, 1) != " ") return false;
        out.arg = arg;
        s.remove_prefix(used + 1);
    }
    if (s.substr(0, 3) != "-> ") return false;
    s.remove_prefix(3);
    if (!s.empty() && s[0] == '"') {
        out.resultQuoted = true;
        return UnquoteLog(s, out.result, used) && used == s.size();
    }
    out.result = std::string(s);
    return !out.result.empty();
}

}  // namespace sim
