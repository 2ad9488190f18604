// The key combination that types the card on screen into another program:
// its form in the settings file ("ctrl+alt+i") and on screen ("Ctrl+Alt+I").
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Modifier bits with the values RegisterHotKey takes.
inline constexpr unsigned kHotkeyAlt = 0x1;
inline constexpr unsigned kHotkeyCtrl = 0x2;
inline constexpr unsigned kHotkeyShift = 0x4;
inline constexpr unsigned kHotkeyWin = 0x8;

struct KxHotkey
{
    unsigned nModifiers = 0;  // kHotkey* bits
    unsigned nKey = 0;        // virtual-key code: 'A'-'Z', '0'-'9', F1-F24; 0 for none

    bool IsNone() const { return nKey == 0; }
    bool operator==(const KxHotkey& other) const { return nModifiers == other.nModifiers && nKey == other.nKey; }
    bool operator!=(const KxHotkey& other) const { return !(*this == other); }
};

inline constexpr KxHotkey kDefaultHotkey{kHotkeyCtrl | kHotkeyAlt, 'I'};

// Whether it may be the hotkey, from the settings file, a policy or the
// settings window alike: a letter or digit with Ctrl or Alt (alone or with
// Shift it would take a character from every program), or a function key
// with a modifier; never a common editing or system shortcut (Ctrl+C,
// Ctrl+V, Ctrl+Z, Alt+F4, ...), which the card would then be typed in place
// of. None switches typing off.
bool IsUsableHotkey(const KxHotkey& hotkey);

// "ctrl+alt+i", "shift+f9", or "none"; case and blanks around the words do
// not matter. None for any other text or a combination not usable.
std::optional<KxHotkey> ParseHotkey(std::string_view text);
std::string FormatHotkey(const KxHotkey& hotkey);
// As menus show keys: "Ctrl+Alt+I"; empty for none.
std::string HotkeyLabel(const KxHotkey& hotkey);
