// Messages between the desk bridge and the main window. Here, below every
// layer, so that the bridge can post them without knowing the windows.
#pragma once

#include <windows.h>

// Posted by the bridge to the main window, no parameters: an origin waits
// for the operator's answer (IBridgeControl::NextQuestion).
#define WM_KX_BRIDGE_QUESTION (WM_APP + 20)
// Posted to the main window, no parameters, when the bridge's state may have
// changed (settings applied, listener started or failed): the title follows
// at once instead of at the next look.
#define WM_KX_BRIDGE_STATE (WM_APP + 21)
