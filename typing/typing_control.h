// The hotkey as the settings window sees it: the main window registers it,
// since WM_HOTKEY comes to the window that did. Called on the UI thread.
#pragma once

#include "typing/hotkey.h"

class IHotkeyHost
{
public:
    // Registers hotkey in place of the one held now (none: typing off).
    // False when another program holds it; the one held before stays.
    virtual bool TakeHotkey(const KxHotkey& hotkey) = 0;
    // The hotkey held now: none while typing is off, or while the one in
    // the settings is held by another program.
    virtual KxHotkey HeldHotkey() const = 0;

protected:
    ~IHotkeyHost() = default;
};
