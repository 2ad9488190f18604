// Keystrokes into whatever window has the keyboard focus, as the hotkey
// sends them: each character as a Unicode keystroke (VK_PACKET), so every
// program and input language receives the same characters, and Tab as the
// Tab key, so that dialogs and forms move to their next field.
#pragma once

#include <string>

#include "typing/hotkey.h"

// Sends keys (ExpandTemplate's form: u'\t' is the Tab key) in one batch that
// no other input can break into. False when Windows took fewer than all;
// a window of a program running elevated drops them without saying so.
bool SendKeystrokes(const std::u16string& keys);

// Whether the foreground window is one of this program's.
bool ForegroundIsOurs();

// Whether a key of the combination is still held: typed while Ctrl or Alt
// is down, characters would reach the program as shortcuts.
bool HotkeyKeysDown(const KxHotkey& hotkey);
