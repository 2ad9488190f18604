// The main window's title while the desk bridge serves: it tells the
// operator (on the taskbar too) that local programs can read the card.
#pragma once

#include "bridge/bridge_control.h"
#include "framework/afxwin.h"

class CBridgeTitle
{
public:
    // Keeps the window's present title as the one to go back to.
    void Attach(HWND hWnd);
    // Sets the title the bridge's state asks for; a title already shown
    // costs one call to Status() and nothing else. A null bridge is off.
    void Refresh(const IBridgeControl* pBridge);
    bool IsShowingOn() const { return m_bShowingOn; }

private:
    HWND m_hWnd = nullptr;
    CString m_strOffTitle;
    bool m_bShowingOn = false;
};
