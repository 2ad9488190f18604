// Where the bridge's small windows appear: over the main window.
#pragma once

#include <windows.h>

// Moves hWnd (its size kept) to the centre of hOwner, inside the work area
// of hOwner's screen; with no owner, to the centre of that work area.
void CenterOverOwner(HWND hWnd, HWND hOwner);
