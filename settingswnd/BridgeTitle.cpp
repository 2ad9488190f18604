#include "settingswnd/BridgeTitle.h"

#include <string>

#include "core/texts.h"

void CBridgeTitle::Attach(HWND hWnd)
{
    m_hWnd = hWnd;
    m_bShowingOn = false;
    const int cch = ::GetWindowTextLengthA(hWnd);
    std::string title(static_cast<size_t>(cch) + 1, '\0');
    title.resize(static_cast<size_t>(::GetWindowTextA(hWnd, title.data(), cch + 1)));
    m_strOffTitle = CString(std::move(title));
}

// Only a listener that serves means that programs can read: switched on
// with the port taken by another program says nothing in the title (the
// settings window says why).
void CBridgeTitle::Refresh(const IBridgeControl* pBridge)
{
    if (!m_hWnd)
        return;
    bool bOn = false;
    if (pBridge)
    {
        const KxBridgeStatus status = pBridge->Status();
        bOn = status.bOn && status.bListening;
    }
    if (bOn == m_bShowingOn)
        return;
    m_bShowingOn = bOn;
    ::SetWindowTextA(m_hWnd, bOn ? kTxtTitleBridgeOn : static_cast<const char*>(m_strOffTitle));
}
