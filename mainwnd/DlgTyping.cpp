// The main window's hotkey that types the card into another program.
#include "mainwnd/KarovexDlg.h"

// Placeholders until the hotkey is registered: the settings' hotkey counts as held.
bool CKarovexDlg::TakeHotkey(const KxHotkey&)
{
    return true;
}

KxHotkey CKarovexDlg::HeldHotkey() const
{
    return m_pBridge ? m_pBridge->Settings().hotkey : KxHotkey{};
}
