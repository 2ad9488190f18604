// Clicks, keys and pointer moves. Two ways for each: real input through
// SendInput (what an operator does; needs the pointer or the foreground) and
// a posted message (needs nothing, but skips the input system).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace uidrv
{

// BM_CLICK posted: returns at once, the program clicks when it gets to it.
bool PostClick(HWND hwndButton);
// BM_CLICK sent: returns once the click handler has returned. False when it
// did not return in time, e.g. because the handler runs a modal box.
bool SendClick(HWND hwndButton, DWORD dwTimeoutMs);

// Real pointer input: moves the pointer there (so the program sees the
// move), then presses and releases the left button.
bool MouseClickAt(POINT ptScreen);
bool MouseClick(HWND hwnd);  // at the window's centre
bool MouseDoubleClickAt(POINT ptScreen);
bool MoveMouse(POINT ptScreen);  // SendInput absolute move
// Presses the left button at ptFrom, moves to ptTo in small steps and
// releases it there: a drag, as an operator makes one.
bool MouseDrag(POINT ptFrom, POINT ptTo);
bool SetCursorTo(POINT ptScreen);  // SetCursorPos: moves without an input event

// Makes the window the foreground window and waits until it is.
bool BringToFront(HWND hwndTop, DWORD dwTimeoutMs = 3000);
// The window of the top-level window's thread that has the keyboard focus.
HWND FocusedWindow(HWND hwndTop);

// Gives the control the keyboard focus, its top-level window brought to the
// front: WM_NEXTDLGCTL for a control of a dialog (as Tab would; an edit
// gets its text selected), else a click on it. True once it has the focus
// (or one of its children has, as the edit of a combo box).
bool FocusControl(HWND hwndControl, DWORD dwTimeoutMs = 3000);

// Key press and release as typed: brings the window to the front first.
// The key goes to the window's focused control.
bool PressKey(HWND hwndTop, WORD vk);
// Keys held down in order and released in reverse: {VK_CONTROL, 'P'}.
bool PressKeys(HWND hwndTop, const std::vector<WORD>& keys);
// Types text (in the program's code page) into the edit one character at a
// time, after the text already there: the edit sees a WM_CHAR and its owner
// an EN_CHANGE per character. ASCII is real keyboard input; other
// characters are sent to the edit as WM_CHAR, past the program's message
// loop (see TypeCharacter). Each character is awaited: false if one did not
// change the text within dwTimeoutMs.
bool TypeText(HWND hwndEdit, const std::string& text, DWORD dwTimeoutMs = 3000);
// WM_KEYDOWN and WM_KEYUP posted to the focused control of that window; the
// program's message loop (IsDialogMessage) handles them as typed keys.
bool PostKey(HWND hwndTop, WORD vk);

}  // namespace uidrv
