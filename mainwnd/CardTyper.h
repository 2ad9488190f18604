// The hotkey that types the card on screen into another program: it holds
// the registration (on the main window, which gets WM_HOTKEY) and, once the
// operator has let go of the combination, sends the keystrokes. UI thread
// only.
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

    // The window the hotkey and the typing timer belong to.
    void Attach(HWND hWnd) { m_hWnd = hWnd; }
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

private:
    void TypeNow();
    void Refuse();

    const CShownCard& m_shown;
    HWND m_hWnd = nullptr;
    CDeskBridge* m_pBridge = nullptr;
    KxHotkey m_held;  // registered under kHotkeyIds[m_nHeldSlot]
    int m_nHeldSlot = 0;
    // A press waiting for the combination's keys to go up.
    bool m_bPending = false;
    std::u16string m_keys;
    std::string m_strIdNumber;
    std::chrono::steady_clock::time_point m_pressedAt;
};
