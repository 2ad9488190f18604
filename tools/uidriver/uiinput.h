// Clicks, keys and pointer moves. Two ways for each: real input through
// SendInput (what an operator does; needs the pointer or the foreground) and
// a posted message (needs nothing, but skips the input system).
#pragma once

#include <windows.h>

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
bool MouseClick(HWND hwnd);      // at the window's centre
bool MoveMouse(POINT ptScreen);  // SendInput absolute move
// Presses the left button at ptFrom, moves to ptTo in small steps and
// releases it there: a drag, as an operator makes one.
bool MouseDrag(POINT ptFrom, POINT ptTo);
bool SetCursorTo(POINT ptScreen);  // SetCursorPos: moves without an input event

// Makes the window the foreground window and waits until it is.
bool BringToFront(HWND hwndTop, DWORD dwTimeoutMs = 3000);
// The window of the top-level window's thread that has the keyboard focus.
HWND FocusedWindow(HWND hwndTop);

// Key press and release as typed: brings the window to the front first.
bool PressKey(HWND hwndTop, WORD vk);
// WM_KEYDOWN and WM_KEYUP posted to the focused control of that window; the
// program's message loop (IsDialogMessage) handles them as typed keys.
bool PostKey(HWND hwndTop, WORD vk);

}  // namespace uidrv
