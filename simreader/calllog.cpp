#include "calllog.h"

#include <algorithm>

#include "simtext.h"

namespace sim
{

namespace
{

std::string Prefix(const LogStamp& stamp)
{
    std::string prefix = std::to_string(stamp.ms) + " t=" + std::to_string(stamp.thread) + " ";
    if (stamp.ticks >= 0)
        prefix += "q=" + std::to_string(stamp.ticks) + " ";
    return prefix;
}

// Reads digits up to `stop`; false when there are none or something else.
bool ReadNumber(std::string_view& s, char stop, unsigned long long& out)
{
    const size_t end = s.find(stop);
    if (end == 0 || end == std::string_view::npos)
        return false;
    out = 0;
    for (size_t i = 0; i < end; ++i)
    {
        if (s[i] < '0' || s[i] > '9')
            return false;
        out = out * 10 + (s[i] - '0');
    }
    s.remove_prefix(end + 1);
    return true;
}

// `<function>[ "<argument>"]`; leaves `s` at what follows.
bool ReadCall(std::string_view& s, LogLine& out)
{
    const size_t end = std::min(s.find(' '), s.size());
    if (end == 0)
        return false;
    out.call = std::string(s.substr(0, end));
    s.remove_prefix(end);
    if (s.substr(0, 2) != " \"")
        return true;
    std::string arg;
    size_t used = 0;
    if (!UnquoteLog(s.substr(1), arg, used))
        return false;
    out.arg = arg;
    s.remove_prefix(1 + used);
    return true;
}

std::string Describe(const LogLine& line, size_t index)
{
    return line.call + " on thread " + std::to_string(line.thread) + " (lines[" + std::to_string(index) + "], " +
           std::to_string(line.ms) + " ms)";
}

}  // namespace

std::string FormatEnterLine(const LogStamp& stamp, std::string_view call, const std::optional<std::string>& arg)
{
    std::string line = Prefix(stamp) + "> " + std::string(call);
    if (arg)
        line += " " + QuoteForLog(*arg);
    return line;
}

std::string FormatCallLine(const LogStamp& stamp, std::string_view call, const std::optional<std::string>& arg,
                           std::string_view result, bool quoteResult)
{
    std::string line = Prefix(stamp) + std::string(call);
    if (arg)
        line += " " + QuoteForLog(*arg);
    return line + " -> " + (quoteResult ? QuoteForLog(result) : std::string(result));
}

std::string FormatNoteLine(const LogStamp& stamp, std::string_view note)
{
    std::string text(note);
    for (char& c : text)
        if (c == '\n' || c == '\r')
            c = ' ';
    return Prefix(stamp) + "! " + text;
}

bool ParseLogLine(std::string_view s, LogLine& out)
{
    out = LogLine();
    if (!s.empty() && s.back() == '\r')
        s.remove_suffix(1);
    unsigned long long ms = 0, thread = 0;
    if (!ReadNumber(s, ' ', ms) || s.substr(0, 2) != "t=")
        return false;
    s.remove_prefix(2);
    if (!ReadNumber(s, ' ', thread))
        return false;
    out.ms = static_cast<long long>(ms);
    out.thread = static_cast<unsigned long>(thread);
    if (s.substr(0, 2) == "q=")
    {
        unsigned long long ticks = 0;
        s.remove_prefix(2);
        if (!ReadNumber(s, ' ', ticks) || ticks > (1ULL << 62))
            return false;
        out.ticks = static_cast<long long>(ticks);
    }
    if (s.substr(0, 2) == "! ")
    {
        out.call = "!";
        out.note = std::string(s.substr(2));
        return true;
    }
    if (s.substr(0, 2) == "> ")
    {
        out.enter = true;
        s.remove_prefix(2);
        return ReadCall(s, out) && s.empty();
    }
    if (!ReadCall(s, out) || s.substr(0, 4) != " -> ")
        return false;
    s.remove_prefix(4);
    size_t used = 0;
    if (!s.empty() && s[0] == '"')
    {
        out.resultQuoted = true;
        return UnquoteLog(s, out.result, used) && used == s.size();
    }
    out.result = std::string(s);
    return !out.result.empty();
}

std::string CallOverlap::Text() const
{
    return Describe(second, secondIndex) + " entered while " + Describe(first, firstIndex) + " was in progress";
}

std::optional<CallOverlap> FindOverlap(const std::vector<LogLine>& lines)
{
    // Each call as the span of line indices it was in progress: -1 when it
    // entered before the log began, lines.size() when it has not yet left.
    struct Span
    {
        long long enter, leave;
        size_t Line() const { return size_t(enter >= 0 ? enter : leave); }
    };
    const long long end = static_cast<long long>(lines.size());
    std::vector<Span> spans, entered;  // calls without an enter line; the others, in enter order
    std::vector<size_t> open;          // indices into `entered` of calls not yet left
    for (size_t i = 0; i < lines.size(); ++i)
    {
        const LogLine& line = lines[i];
        if (line.call == "!")
            continue;
        if (line.enter)
        {
            open.push_back(entered.size());
            entered.push_back({static_cast<long long>(i), end});
            continue;
        }
        size_t k = open.size();
        for (; k > 0; --k)
        {
            const LogLine& opened = lines[entered[open[k - 1]].Line()];
            if (opened.thread == line.thread && opened.call == line.call)
                break;
        }
        if (k == 0)
        {
            spans.push_back({-1, static_cast<long long>(i)});
            continue;
        }
        entered[open[k - 1]].leave = static_cast<long long>(i);
        open.erase(open.begin() + static_cast<std::ptrdiff_t>(k - 1));
    }
    // In enter order, calls that do not overlap follow one another, so the
    // first overlap is between neighbours.
    spans.insert(spans.end(), entered.begin(), entered.end());
    for (size_t k = 1; k < spans.size(); ++k)
    {
        const Span &a = spans[k - 1], &b = spans[k];
        if (a.leave < b.enter)
            continue;
        CallOverlap overlap;
        overlap.firstIndex = a.Line();
        overlap.secondIndex = b.Line();
        overlap.first = lines[overlap.firstIndex];
        overlap.second = lines[overlap.secondIndex];
        return overlap;
    }
    return std::nullopt;
}

}  // namespace sim
