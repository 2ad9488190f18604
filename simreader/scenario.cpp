/*
 * Turns a scenario text into its cards, poll steps and settings, and steps through the result.
 * CParser::Run cuts the text into lines and Line sends each to Property, which changes the latest
 * card, or to Directive. A handler that meets a mistake throws Error, and Run turns it into a
 * result with the line number. Cards named by poll steps are noted in m_refs and looked up by
 * Finish after the last line, so a step may name a card defined further down. NextStep then serves
 * the stored steps one at a time.
 */
#include "scenario.h"

#include <algorithm>
#include <climits>
#include <map>

#include "deck.h"
#include "simtext.h"

namespace sim
{

namespace
{

// Limits on what a short text can ask for. Repeated steps are stored one by one, so -2*100000
// takes 100000 entries, and kMaxSteps bounds their sum over all poll lines.
constexpr int kMaxDelayMs = 600000;
constexpr int kMaxRepeat = 100000;
constexpr size_t kMaxSteps = 1000000;

// Thrown by the parsing functions and caught in Run, which adds the line; the text itself need not
// mention it.
struct Error
{
    std::string text;
};

// Line ends are not covered: Run has already cut them off.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

// ':', '*' and '@' are left out because they separate the parts of a poll step.
bool IsIdChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.';
}

bool IsId(std::string_view s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), IsIdChar);
}

// Words of a directive line up to a comment word.
std::vector<std::string_view> Words(std::string_view s)
{
    std::vector<std::string_view> words;
    size_t i = 0;
    while (true)
    {
        while (i < s.size() && IsSpace(s[i]))
            ++i;
        // '#' starts a comment at the beginning of a word; inside one, as in a#b, it is an
        // ordinary character. The words are views into `s` and live no longer than its text.
        if (i >= s.size() || s[i] == '#')
            return words;
        const size_t start = i;
        while (i < s.size() && !IsSpace(s[i]))
            ++i;
        words.push_back(s.substr(start, i - start));
    }
}

// A decimal integer within [lo, hi], the whole of `s`.
bool ParseInt(std::string_view s, long long lo, long long hi, int& out)
{
    // An optional sign needs at least one digit after it. `out` is written on success alone, so a
    // caller's default survives a failure.
    const bool negative = !s.empty() && s[0] == '-';
    size_t i = !s.empty() && (s[0] == '-' || s[0] == '+') ? 1 : 0;
    if (i >= s.size())
        return false;
    long long v = 0;
    for (; i < s.size(); ++i)
    {
        if (s[i] < '0' || s[i] > '9')
            return false;
        v = v * 10 + (s[i] - '0');
        // Checked after each digit, so v cannot overflow however long the text is; 2^40 is far
        // beyond the int ranges the callers pass.
        if (v > 1LL << 40)
            return false;
    }
    v = negative ? -v : v;
    if (v < lo || v > hi)
        return false;
    out = int(v);
    return true;
}

std::u16string ToUtf16(std::string_view utf8)
{
    std::u16string out;
    Utf8ToUtf16(utf8, out);  // the text was checked line by line
    return out;
}

// A value: "quoted" (a doubled quote stands for one; a comment may follow)
// or bare (the rest of the line, trimmed). `quoted` tells which. With
// `after`, whatever follows the closing quote goes there, for the caller to
// judge.
std::string ParseValue(std::string_view s, bool& quoted, std::string_view* after = nullptr)
{
    s = Trim(s);
    quoted = !s.empty() && s[0] == '"';
    // A bare value keeps everything up to the line's end, a '#' included; a comment can follow a
    // quoted one only.
    if (!quoted)
        return std::string(s);
    std::string value;
    for (size_t i = 1; i < s.size(); ++i)
    {
        if (s[i] != '"')
        {
            value += s[i];
        }
        else if (i + 1 < s.size() && s[i + 1] == '"')
        {
            value += '"';
            // Skips the second quote of the pair: "a""b" gives a"b.
            ++i;
        }
        else
        {
            const std::string_view rest = Trim(s.substr(i + 1));
            // `after` is set here alone; with a bare value it stays as the caller left it.
            if (after)
                *after = rest;
            else if (!rest.empty() && rest[0] != '#')
                throw Error{"unexpected text after the closing quote"};
            return value;
        }
    }
    throw Error{"missing closing quote"};
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// \uXXXX is that UTF-16 code unit, a lone surrogate too; any other
// backslash is itself.
std::u16string Unescape(std::string_view text)
{
    std::u16string out;
    // Start of the text not yet copied to `out`. Ordinary characters are converted in whole runs,
    // and a run is cut at a backslash or after a hex digit, so no UTF-8 sequence is split.
    size_t plain = 0;
    for (size_t i = 0; i + 6 <= text.size(); ++i)
    {
        if (text[i] != '\\' || text[i + 1] != 'u')
            continue;
        int unit = 0;
        for (size_t k = i + 2; k < i + 6 && unit >= 0; ++k)
            unit = HexDigit(text[k]) < 0 ? -1 : unit * 16 + HexDigit(text[k]);
        // Not four hex digits: the backslash stays in the plain run and is copied as it stands.
        if (unit < 0)
            continue;
        out += ToUtf16(text.substr(plain, i - plain));
        out += char16_t(unit);
        plain = i + 6;
        i += 5;
    }
    return out + ToUtf16(text.substr(plain));
}

// A card value: as ParseValue; a quoted one may hold \uXXXX escapes and be
// followed by `* COUNT` for that many copies of it (a very long value).
std::u16string ParseCardValue(std::string_view s, bool& quoted)
{
    std::string_view after;
    const std::string text = ParseValue(s, quoted, &after);
    // Escapes and copy counts belong to quoted values; a bare one is taken literally.
    if (!quoted)
        return ToUtf16(text);
    int copies = 1;
    if (!after.empty() && after[0] == '*')
    {
        // Words stops at a '#', so a comment may follow the count.
        const std::vector<std::string_view> words = Words(after.substr(1));
        if (words.size() != 1 || !ParseInt(words[0], 1, kMaxRepeat, copies))
            throw Error{"a copy count is written \"VALUE\" * COUNT, COUNT 1 to " + std::to_string(kMaxRepeat)};
    }
    else if (!after.empty() && after[0] != '#')
    {
        throw Error{"unexpected text after the closing quote"};
    }
    const std::u16string one = Unescape(text);
    std::u16string value;
    value.reserve(one.size() * size_t(copies));
    for (int i = 0; i < copies; ++i)
        value += one;
    return value;
}

// A card name used by a stored poll step. The step is kept as an index because the vector may move
// while it grows, and the line serves the error message if the name is unknown.
struct CardRef
{
    std::string id;
    size_t step;
    int line;
};

// Good for one run: the state is not reset, and Run moves the scenario out at the end.
// ParseScenario therefore makes a new parser for each text.
class CParser
{
public:
    ScenarioResult Run(std::string_view text);

private:
    void Line(std::string_view line);
    void Directive(const std::vector<std::string_view>& words, std::string_view rest);
    void Property(std::string_view key, std::string_view value);
    void CardHeader(const std::vector<std::string_view>& words);
    void Poll(const std::vector<std::string_view>& words);
    void PollWord(std::string_view word);
    Photo ParsePhoto(std::string_view value);
    void Once(const std::string& what);
    void Finish();

    Scenario m_scenario;
    std::vector<Card> m_cards;  // defined in the file
    // One entry for each stored step that reads a card, repeats included.
    std::vector<CardRef> m_refs;
    std::map<std::string, int> m_seen;  // directives given once
    // Counts from 1 while lines are read; 0 means that an error belongs to no line.
    int m_nLine = 0;
    bool m_bEnded = false;  // `loop` or `repeat` closed the sequence
};

ScenarioResult CParser::Run(std::string_view text)
{
    ScenarioResult result;
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    try
    {
        // The second condition sends an empty text through once, as a single empty line.
        while (!text.empty() || m_nLine == 0)
        {
            ++m_nLine;
            // Without a further line feed, find gives npos and the line runs to the end of the
            // text.
            const size_t end = std::min(text.find('\n'), text.size());
            std::string_view line = text.substr(0, end);
            text.remove_prefix(std::min(end + 1, text.size()));
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            Line(line);
        }
        // Mistakes found by Finish are reported without a line unless it sets one itself.
        m_nLine = 0;
        Finish();
    }
    catch (const Error& e)
    {
        result.line = m_nLine;
        result.error = e.text;
        return result;
    }
    result.ok = true;
    result.scenario = std::move(m_scenario);
    return result;
}

void CParser::Line(std::string_view line)
{
    std::u16string check;
    // Done before comments are skipped, so bad bytes in a comment are refused too. ToUtf16 relies
    // on this check when it ignores the result of its conversion.
    if (!Utf8ToUtf16(line, check))
        throw Error{"not UTF-8 text"};
    line = Trim(line);
    if (line.empty() || line[0] == '#')
        return;
    const size_t eq = line.find('=');
    const std::vector<std::string_view> words = Words(line);
    // A property needs a single name before the first '='. For "log a=b" that part is "log a",
    // which holds a space, so the line goes to Directive. words[0] exists there, as blank and
    // comment lines have returned already.
    if (eq != std::string_view::npos && IsId(Trim(line.substr(0, eq))))
        Property(Trim(line.substr(0, eq)), line.substr(eq + 1));
    else
        Directive(words, Trim(line.substr(words[0].size())));
}

void CParser::Once(const std::string& what)
{
    // The count is 0 at the first mention and the test sees the value before the increment, so the
    // second mention throws.
    if (m_seen[what]++)
        throw Error{"'" + what + "' is given twice"};
}

void CParser::Directive(const std::vector<std::string_view>& words, std::string_view rest)
{
    const std::string name(words[0]);
    const bool one = words.size() == 2;
    // card and poll may appear many times; the other directives pass through Once.
    if (name == "card")
        return CardHeader(words);
    if (name == "poll")
        return Poll(words);
    if (name == "log")
    {
        Once(name);
        bool quoted = false;
        // Takes the raw rest of the line and not the words, so a path may contain spaces.
        const std::string path = ParseValue(rest, quoted);
        if (path.empty())
            throw Error{"log needs a file path"};
        m_scenario.log = ToUtf16(path);
        return;
    }
    if (name == "init")
    {
        Once(name);
        if (!one || !ParseInt(words[1], INT_MIN, INT_MAX, m_scenario.init))
            throw Error{"init takes one integer"};
        return;
    }
    if (name == "delay")
    {
        Once(name);
        if (!one || !ParseInt(words[1], 0, kMaxDelayMs, m_scenario.delayMs))
            throw Error{"delay takes milliseconds, 0 to " + std::to_string(kMaxDelayMs)};
        return;
    }
    if (name == "save")
    {
        Once(name);
        // The line may then hold exactly three words, and any other third word is an error.
        const bool nofile = words.size() == 3 && words[2] == "nofile";
        if ((!one && !nofile) || !ParseInt(words[1], INT_MIN, INT_MAX, m_scenario.save))
            throw Error{"save takes one integer, and may add nofile"};
        m_scenario.saveWrites = !nofile;
        return;
    }
    throw Error{"unknown line '" + name + "' (expected init, poll, delay, save, log, card or KEY = VALUE)"};
}

void CParser::CardHeader(const std::vector<std::string_view>& words)
{
    const bool from = words.size() == 4 && words[2] == "from";
    if ((words.size() != 2 && !from) || !IsId(words[1]))
        throw Error{"expected: card NAME [from demoN]"};
    const std::string id(words[1]);
    // Demo names are reserved, so a name in a poll step cannot mean two different cards.
    if (FindDemoCard(id))
        throw Error{"'" + id + "' is the name of a demo card"};
    for (const Card& card : m_cards)
        if (card.id == id)
            throw Error{"card '" + id + "' is defined twice"};
    Card card;
    if (from)
    {
        const Card* demo = FindDemoCard(words[3]);
        if (!demo)
            throw Error{"no demo card '" + std::string(words[3]) + "' (demo1 to demo6)"};
        // Copies the demo card's values, photo included; the property lines that follow replace
        // single ones. The id is overwritten afterwards.
        card = *demo;
    }
    card.id = id;
    m_cards.push_back(std::move(card));
    // The new card may set the same properties as the one before, so their marks are cleared while
    // those of the directives stay.
    m_seen.erase("photo");
    for (const std::string_view key : kPropKeysUtf8)
        m_seen.erase(std::string(key));
}

void CParser::Property(std::string_view key, std::string_view value)
{
    const std::string name(key);
    // Catches a directive written with '=', which would otherwise be reported as an unknown
    // property.
    for (const char* directive : {"init", "poll", "delay", "save", "log", "card"})
        if (name == directive)
            throw Error{"write '" + name + " VALUE', without '='"};
    if (m_cards.empty())
        throw Error{"'" + name + " = ...' outside a card (start one with: card NAME)"};
    Card& card = m_cards.back();
    if (name == "photo")
    {
        Once(name);
        card.photo = ParsePhoto(value);
        return;
    }
    const int index = PropIndex(key);
    if (index == kPropCount)
        throw Error{"unknown property '" + name +
                    "' (Name, Sex, Nation, BirthDay, Address, IdNum, Issuer, UseLifeStart, UseLifeEnd, photo)"};
    Once(name);
    bool quoted = false;
    std::u16string text = ParseCardValue(value, quoted);
    // A bare (null) removes the property, even one copied from a demo card. In quotes it is
    // ordinary text.
    if (!quoted && text == u"(null)")
        card.props[index].reset();
    else
        card.props[index] = std::move(text);
}

Photo CParser::ParsePhoto(std::string_view value)
{
    const std::vector<std::string_view> words = Words(value);
    Photo photo;
    if (words.empty())
        throw Error{"photo takes portrait [N], none, keep or file PATH"};
    if (words[0] == "portrait" && words.size() <= 2)
    {
        if (words.size() == 2 && !ParseInt(words[1], 0, 999, photo.style))
            throw Error{"portrait takes a style number"};
        // Without a number the style stays at Photo's default.
        return photo;
    }
    if ((words[0] == "none" || words[0] == "keep") && words.size() == 1)
    {
        photo.kind = words[0] == "none" ? Photo::kNone : Photo::kKeep;
        return photo;
    }
    if (words[0] == "file")
    {
        bool quoted = false;
        // Skips the four letters of "file" and reads the path from the raw value, so spaces and
        // quotes in it are kept for ParseValue.
        const std::string path = ParseValue(Trim(value).substr(4), quoted);
        if (path.empty())
            throw Error{"photo file needs a path"};
        photo.kind = Photo::kFile;
        photo.file = ToUtf16(path);
        return photo;
    }
    throw Error{"photo takes portrait [N], none, keep or file PATH"};
}

void CParser::Poll(const std::vector<std::string_view>& words)
{
    if (words.size() < 2)
        throw Error{"poll needs at least one code"};
    for (size_t i = 1; i < words.size(); ++i)
    {
        // m_bEnded outlasts the line: several poll lines form one sequence, and none may add to it
        // after loop or repeat.
        if (m_bEnded)
            throw Error{"codes after 'loop' or 'repeat'"};
        if (words[i] == "loop" || words[i] == "repeat")
        {
            if (m_scenario.poll.empty())
                throw Error{"'" + std::string(words[i]) + "' before any code"};
            m_scenario.runOut = words[i] == "loop" ? Scenario::kLoop : Scenario::kRepeatLast;
            m_bEnded = true;
        }
        else
        {
            PollWord(words[i]);
        }
    }
}

// CODE[:CARD][*COUNT][@MS], e.g. -2*6, 1:A, 1:B@1500.
void CParser::PollWord(std::string_view word)
{
    // Built first, because the cuts below shorten `word`.
    const std::string bad = "bad poll step '" + std::string(word) + "' (CODE[:CARD][*COUNT][@MS])";
    auto cut = [&word](char mark) {
        const size_t at = word.find(mark);
        std::string_view part = at == std::string_view::npos ? std::string_view() : word.substr(at + 1);
        if (at != std::string_view::npos)
            word = word.substr(0, at);
        // The flag tells a missing part from an empty one: "1:" has a card part, which IsId then
        // refuses.
        return std::make_pair(at != std::string_view::npos, part);
    };
    // Cut from the right, so the order matters. 1:B*2@1500 gives 1500, then 2, then B, and leaves
    // 1 as the code. With parts in another order, as in 1@5:B, the delay would be "5:B" and is
    // refused as a number.
    const auto [hasDelay, delay] = cut('@');
    const auto [hasCount, count] = cut('*');
    const auto [hasCard, card] = cut(':');
    PollStep step;
    int repeat = 1;
    if (!ParseInt(word, INT_MIN, INT_MAX, step.code))
        throw Error{bad};
    if (hasDelay && !ParseInt(delay, 0, kMaxDelayMs, step.delayMs))
        throw Error{bad};
    if (hasCount && !ParseInt(count, 1, kMaxRepeat, repeat))
        throw Error{bad};
    if (hasCard && !IsId(card))
        throw Error{bad};
    if (step.code == 1 && !hasCard)
        throw Error{"code 1 needs the card it reads, e.g. 1:A"};
    if (step.code != 1 && hasCard)
        throw Error{"only code 1 reads a card ('" + std::string(word) + ":...')"};
    // Tested before anything is added; a sequence of exactly kMaxSteps is still accepted.
    if (m_scenario.poll.size() + repeat > kMaxSteps)
        throw Error{"the poll sequence is too long"};
    for (int i = 0; i < repeat; ++i)
    {
        // The size before push_back is the index of the step about to be stored.
        if (hasCard)
            m_refs.push_back({std::string(card), m_scenario.poll.size(), m_nLine});
        m_scenario.poll.push_back(step);
    }
}

// Resolves card names: the file's cards first, then the demo cards used.
void CParser::Finish()
{
    m_scenario.cards = m_cards;
    // Without poll steps, the file's cards, or the demo deck if it defines none, are shown in an
    // endless cycle.
    if (m_scenario.poll.empty())
    {
        if (m_scenario.cards.empty())
            m_scenario.cards = DemoDeck();
        m_scenario.poll = DemoCycle(int(m_scenario.cards.size()));
        m_scenario.runOut = Scenario::kLoop;
        return;
    }
    for (const CardRef& ref : m_refs)
    {
        auto it = std::find_if(m_scenario.cards.begin(), m_scenario.cards.end(),
                               [&ref](const Card& c) { return c.id == ref.id; });
        if (it == m_scenario.cards.end())
        {
            const Card* demo = FindDemoCard(ref.id);
            if (!demo)
            {
                // Puts back the line of the poll step, so that Run reports that line instead of
                // none.
                m_nLine = ref.line;
                throw Error{"no card '" + ref.id + "' (define it with: card " + ref.id + ")"};
            }
            // The demo card joins the list, so a later reference finds it there and it is added
            // once. insert returns an iterator valid after the vector has grown.
            it = m_scenario.cards.insert(m_scenario.cards.end(), *demo);
        }
        // Stored as an index, which stays right when further cards are appended.
        m_scenario.poll[ref.step].card = int(it - m_scenario.cards.begin());
    }
}

}  // namespace

std::string ScenarioResult::Message() const
{
    return line > 0 ? "line " + std::to_string(line) + ": " + error : error;
}

ScenarioResult ParseScenario(std::string_view utf8)
{
    return CParser().Run(utf8);
}

// Each card takes 17 steps: six of -2, one of 1 with the card's index, ten of -2. Two cards make
// 34 steps, with the reads at 6 and 23.
std::vector<PollStep> DemoCycle(int cards)
{
    std::vector<PollStep> steps;
    for (int card = 0; card < cards; ++card)
    {
        steps.insert(steps.end(), 6, PollStep{-2});
        steps.push_back({1, card});
        steps.insert(steps.end(), 10, PollStep{-2});
    }
    return steps;
}

// `next` is the caller's position and moves one past the returned step. `poll` must not be empty.
// The reference points into `scenario` and holds while its steps are unchanged.
const PollStep& NextStep(const Scenario& scenario, size_t& next)
{
    const auto& steps = scenario.poll;
    // With three steps and kRepeatLast, next = 3 is set back to 2, the last step is returned and
    // next is 3 again; with kLoop it restarts at 0.
    if (next >= steps.size())
        next = scenario.runOut == Scenario::kLoop ? 0 : steps.size() - 1;
    return steps[next++];
}

}  // namespace sim
