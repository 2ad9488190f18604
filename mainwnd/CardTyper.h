// The hotkey that types the card on screen into another program: it holds
// the registration (on the main window, which gets WM_HOTKEY) and, once the
// operator has let go of the combination, the card still on screen and its
// hand-over committed to the log, sends the keystrokes. UI thread only: the
// log's answer comes back as a message.
#pragma once

#include <windows.h>

#include <chrono>
#include <string>

#include "bridge/DeskBridge.h"
#include "typing/shown_card.h"
#include "typing/typing_control.h"

class CCardTyper : public IHotkeyHost
{
public:
    explicit CCardTyper(const CShownCard& shown) : m_shown(shown) {}
    CCardTyper(const CCardTyper&) = delete;
    CCardTyper& operator=(const CCardTyper&) = delete;

    // The window the hotkey, the typing timer and the log's answer
    // (nLoggedMsg, see OnLogged) belong to.
    void Attach(HWND hWnd, UINT nLoggedMsg)
    {
        m_hWnd = hWnd;
        m_nLoggedMsg = nLoggedMsg;
    }
    // The bridge whose log notes each use and whose settings say what to
    // type and for how long; null types nothing.
    void SetBridge(CDeskBridge* pBridge);
    // Unregisters the hotkey and drops what waits to be typed; before the
    // window goes.
    void Release();

    // IHotkeyHost
    bool TakeHotkey(const KxHotkey& hotkey) override;
    KxHotkey HeldHotkey() const override { return m_held; }

    // WM_HOTKEY with this id is ours.
    static constexpr int kHotkeyIds[2] = {0x4B01, 0x4B02};
    void OnHotKey();
    // WM_TIMER: true when the timer was ours.
    bool OnTimer(UINT_PTR nIdEvent);
    // The log's answer to the row asked for by AskLog: wParam its ticket,
    // lParam whether it was committed.
    void OnLogged(WPARAM wParam, LPARAM lParam);

private:
    void AskLog();
    bool StillTypable() const;
    void Refuse();

    const CShownCard& m_shown;
    HWND m_hWnd = nullptr;
    CDeskBridge* m_pBridge = nullptr;
    KxHotkey m_held;  // registered under kHotkeyIds[m_nHeldSlot]
    int m_nHeldSlot = 0;
    UINT m_nLoggedMsg = 0;
    // A press waiting for the combination's keys to go up, then for its row
    // in the log; another press meanwhile is ignored.
    bool m_bPending = false;
    bool m_bLogging = false;
    WPARAM m_nTicket = 0;  // the row asked for last
    std::u16string m_keys;
    KxShownCard m_pressed;  // the card on screen at the press
    std::chrono::steady_clock::time_point m_pressedAt;
};
