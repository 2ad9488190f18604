// Where the bridge's small windows appear: the settings window over the
// main window; the question in a corner of the screen, as a notification.
#pragma once

#include <windows.h>

// Moves hWnd (its size kept) to the centre of hOwner, inside the work area
// of hOwner's screen; with no owner, to the centre of that work area.
void CenterOverOwner(HWND hWnd, HWND hOwner);

// Where a window of size goes in the work area: its bottom right corner,
// unless that would cover one of the points (where the operator may be
// clicking), then the next corner of bottom left, top right, top left that
// covers none. The first point is never covered while some corner avoids
// it; when none avoids all, bottom right.
RECT CornerRect(const RECT& rcWork, SIZE size, const POINT* pAvoid, int nAvoid);

// Moves hWnd (its size kept) into a corner of the work area of hOwner's
// screen that covers neither hOwner's centre nor the mouse pointer.
void PlaceInCorner(HWND hWnd, HWND hOwner);
