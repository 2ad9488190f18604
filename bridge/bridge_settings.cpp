#include "bridge/bridge_settings.h"

#include "bridge/origin.h"

#include <algorithm>
#include <set>

namespace
{

constexpr int kMinPort = kMinBridgePort;
constexpr int kMaxPort = kMaxBridgePort;
constexpr int kMinLifetimeSec = kMinCardLifetimeSec;
constexpr int kMaxLifetimeSec = kMaxCardLifetimeSec;
constexpr std::size_t kMinTokenChars = 32;  // 16 random bytes
constexpr std::size_t kMaxTokenChars = 128;

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// A plain decimal number within bounds; none otherwise (a sign, a blank, a
// unit after it).
std::optional<int> Number(std::string_view text, int nMin, int nMax)
{
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    int n = 0;
    for (char c : text)
        n = n * 10 + (c - '0');
    if (n < nMin || n > nMax)
        return std::nullopt;
    return n;
}

// Keys are lower-case words: anything else is no line we wrote (a second
// byte-order mark, a stray word with a blank).
bool IsKey(std::string_view text)
{
    return !text.empty() && text.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") == std::string_view::npos;
}

bool IsToken(std::string_view text)
{
    return text.empty() || (text.size() >= kMinTokenChars && text.size() <= kMaxTokenChars &&
                            text.find_first_not_of("0123456789abcdefABCDEF") == std::string_view::npos);
}

// One key's value into the settings; false when it does not parse.
bool TakeValue(std::string_view key, std::string_view value, KxBridgeSettings& settings)
{
    if (key == "bridge")
    {
        settings.bEnabled = value == "on";
        return value == "on" || value == "off";
    }
    if (key == "port" || key == "card_lifetime")
    {
        const bool bPort = key == "port";
        const std::optional<int> n =
            bPort ? Number(value, kMinPort, kMaxPort) : Number(value, kMinLifetimeSec, kMaxLifetimeSec);
        (bPort ? settings.nPort : settings.nCardLifetimeSec) = n.value_or(0);
        return n.has_value();
    }
    if (key == "origin")
    {
        const std::optional<std::string> origin = NormaliseOrigin(value);
        if (origin && std::find(settings.origins.begin(), settings.origins.end(), *origin) == settings.origins.end())
            settings.origins.push_back(*origin);
        return origin.has_value();
    }
    // The keyboard's keys cannot open the card to anyone: a value this
    // program does not know (a newer one's key, a slip of the hand) falls
    // back to what does least (no hotkey, the number alone, no automatic
    // save) and costs the bridge's settings nothing.
    if (key == "hotkey")
    {
        settings.hotkey = ParseHotkey(value).value_or(KxHotkey{});
        return true;
    }
    if (key == "type_template")
    {
        settings.typeTemplate = IsTemplateText(value) ? std::string(value) : kTypeTemplates[0];
        return true;
    }
    if (key == "auto_save")
    {
        settings.bAutoSave = value == "on";
        return true;
    }
    if (key == "token")
    {
        settings.token = value;
        return IsToken(value);
    }
    return true;  // a key of a newer program
}

}  // namespace

bool KxBridgeSettings::operator==(const KxBridgeSettings& other) const
{
    return bEnabled == other.bEnabled && nPort == other.nPort && origins == other.origins && token == other.token &&
           nCardLifetimeSec == other.nCardLifetimeSec && hotkey == other.hotkey && typeTemplate == other.typeTemplate &&
           bAutoSave == other.bAutoSave;
}

// Whole or nothing: a file that is partly ours could switch the bridge on
// with what was never meant, so the caller sets it aside and starts from
// the defaults (switched off).
std::optional<KxBridgeSettings> ParseBridgeSettings(std::string_view text)
{
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    if (text.substr(0, kBom.size()) == kBom)
        text.remove_prefix(kBom.size());
    KxBridgeSettings settings;
    std::set<std::string_view> seen;
    while (!text.empty())
    {
        const std::size_t end = text.find('\n');
        const std::string_view line = Trim(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line[0] == '#' || line[0] == ';')
            continue;
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            return std::nullopt;
        const std::string_view key = Trim(line.substr(0, equals));
        // Only an origin may come again: two values of another key would
        // leave us guessing which was meant.
        if (!IsKey(key) || (key != "origin" && !seen.insert(key).second))
            return std::nullopt;
        if (!TakeValue(key, Trim(line.substr(equals + 1)), settings))
            return std::nullopt;
    }
    return settings;
}

// CRLF, so that Notepad of every Windows the program runs on shows lines.
std::string FormatBridgeSettings(const KxBridgeSettings& settings)
{
    std::string text = "# Karovex desk bridge\r\n";
    text += std::string("bridge=") + (settings.bEnabled ? "on" : "off") + "\r\n";
    text += "port=" + std::to_string(settings.nPort) + "\r\n";
    for (const std::string& origin : settings.origins)
        text += "origin=" + origin + "\r\n";
    text += "token=" + settings.token + "\r\n";
    text += "card_lifetime=" + std::to_string(settings.nCardLifetimeSec) + "\r\n";
    text += "hotkey=" + FormatHotkey(settings.hotkey) + "\r\n";
    text += "type_template=" + settings.typeTemplate + "\r\n";
    text += std::string("auto_save=") + (settings.bAutoSave ? "on" : "off") + "\r\n";
    return text;
}
