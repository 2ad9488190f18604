#include "typing/hotkey.h"

#include <cctype>
#include <iterator>

namespace
{

constexpr unsigned kVkF1 = 0x70;
constexpr unsigned kVkF24 = 0x87;

struct KxModifierName
{
    unsigned nBit;
    const char* pszFile;
    const char* pszLabel;
};

// In the order menus show them.
constexpr KxModifierName kModifiers[] = {
    {kHotkeyCtrl, "ctrl", "Ctrl"},
    {kHotkeyAlt, "alt", "Alt"},
    {kHotkeyShift, "shift", "Shift"},
    {kHotkeyWin, "win", "Win"},
};

bool IsLetterOrDigit(unsigned nKey)
{
    return (nKey >= 'A' && nKey <= 'Z') || (nKey >= '0' && nKey <= '9');
}

bool IsFunctionKey(unsigned nKey)
{
    return nKey >= kVkF1 && nKey <= kVkF24;
}

constexpr unsigned kVkTab = 0x09;
constexpr unsigned kVkEscape = 0x1B;
constexpr unsigned kVkSpace = 0x20;
constexpr unsigned kVkF4 = 0x73;
constexpr unsigned kVkF10 = 0x79;

// Shortcuts every desk uses in its other programs (editing, saving,
// printing, finding, closing, switching windows, the input method's
// Ctrl+Space), compared without Shift: most programs give Shift with them
// the same act or its reverse (Ctrl+Shift+Z redo, Ctrl+Shift+S save as,
// Ctrl+Shift+V paste as text, Alt+Shift+Tab back, Ctrl+Shift+Esc the task
// manager). Shift+F10 is the context menu. The keys this program cannot
// take (Tab, Esc, Space) are listed too, so that offering more keys one day
// keeps them out.
constexpr KxHotkey kCommonShortcuts[] = {
    {kHotkeyCtrl, 'C'},    {kHotkeyCtrl, 'V'},   {kHotkeyCtrl, 'X'},       {kHotkeyCtrl, 'Z'},
    {kHotkeyCtrl, 'Y'},    {kHotkeyCtrl, 'A'},   {kHotkeyCtrl, 'S'},       {kHotkeyCtrl, 'P'},
    {kHotkeyCtrl, 'F'},    {kHotkeyCtrl, 'N'},   {kHotkeyCtrl, 'O'},       {kHotkeyCtrl, 'W'},
    {kHotkeyCtrl, kVkTab}, {kHotkeyCtrl, kVkF4}, {kHotkeyCtrl, kVkEscape}, {kHotkeyCtrl, kVkSpace},
    {kHotkeyAlt, kVkF4},   {kHotkeyAlt, kVkTab}, {kHotkeyAlt, kVkEscape},  {kHotkeyAlt, kVkSpace},
    {0, kVkF10},
};

bool IsCommonShortcut(const KxHotkey& hotkey)
{
    const KxHotkey withoutShift{hotkey.nModifiers & ~kHotkeyShift, hotkey.nKey};
    for (const KxHotkey& shortcut : kCommonShortcuts)
        if (withoutShift == shortcut)
            return true;
    return false;
}

std::string KeyName(unsigned nKey)
{
    if (IsFunctionKey(nKey))
        return "F" + std::to_string(nKey - kVkF1 + 1);
    return std::string(1, static_cast<char>(nKey));
}

std::string Lower(std::string_view text)
{
    std::string lower;
    for (char c : text)
        if (c != ' ' && c != '\t')
            lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// A key's name in the file: "i", "7", "f9".
std::optional<unsigned> ParseKey(const std::string& word)
{
    if (word.size() == 1 && std::isalnum(static_cast<unsigned char>(word[0])))
        return static_cast<unsigned>(std::toupper(static_cast<unsigned char>(word[0])));
    if (word.size() < 2 || word.size() > 3 || word[0] != 'f' ||
        word.find_first_not_of("0123456789", 1) != std::string::npos || word[1] == '0')
        return std::nullopt;
    const unsigned n = static_cast<unsigned>(std::stoi(word.substr(1)));
    return n <= kVkF24 - kVkF1 + 1 ? std::optional<unsigned>(kVkF1 + n - 1) : std::nullopt;
}

std::optional<unsigned> ParseModifier(const std::string& word)
{
    for (const KxModifierName& modifier : kModifiers)
        if (word == modifier.pszFile)
            return modifier.nBit;
    return std::nullopt;
}

}  // namespace

bool IsUsableHotkey(const KxHotkey& hotkey)
{
    if (hotkey.IsNone())
        return hotkey.nModifiers == 0;
    if ((hotkey.nModifiers & ~(kHotkeyAlt | kHotkeyCtrl | kHotkeyShift | kHotkeyWin)) != 0)
        return false;
    if (IsCommonShortcut(hotkey))
        return false;
    // A bare function key is Help, Refresh, Rename or the like somewhere.
    if (IsFunctionKey(hotkey.nKey))
        return hotkey.nModifiers != 0;
    return IsLetterOrDigit(hotkey.nKey) && (hotkey.nModifiers & (kHotkeyCtrl | kHotkeyAlt)) != 0;
}

std::optional<KxHotkey> ParseHotkey(std::string_view text)
{
    const std::string lower = Lower(text);
    if (lower == "none")
        return KxHotkey{};
    KxHotkey hotkey;
    std::size_t start = 0;
    for (;;)
    {
        const std::size_t plus = lower.find('+', start);
        const std::string word = lower.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
        if (plus == std::string::npos)
        {
            const std::optional<unsigned> key = ParseKey(word);
            if (!key)
                return std::nullopt;
            hotkey.nKey = *key;
            break;
        }
        const std::optional<unsigned> modifier = ParseModifier(word);
        if (!modifier || (hotkey.nModifiers & *modifier) != 0)
            return std::nullopt;
        hotkey.nModifiers |= *modifier;
        start = plus + 1;
    }
    return IsUsableHotkey(hotkey) ? std::optional<KxHotkey>(hotkey) : std::nullopt;
}

std::string FormatHotkey(const KxHotkey& hotkey)
{
    if (hotkey.IsNone())
        return "none";
    std::string text;
    for (const KxModifierName& modifier : kModifiers)
        if (hotkey.nModifiers & modifier.nBit)
            text += std::string(modifier.pszFile) + "+";
    return text + Lower(KeyName(hotkey.nKey));
}

std::string HotkeyLabel(const KxHotkey& hotkey)
{
    if (hotkey.IsNone())
        return {};
    std::string text;
    for (const KxModifierName& modifier : kModifiers)
        if (hotkey.nModifiers & modifier.nBit)
            text += std::string(modifier.pszLabel) + "+";
    return text + KeyName(hotkey.nKey);
}
