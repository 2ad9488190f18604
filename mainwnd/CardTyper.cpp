#include "mainwnd/CardTyper.h"

#include "typing/KeyTyper.h"

namespace
{

constexpr UINT_PTR kTypingTimer = 0x4B59;  // distinct from the main window's others
constexpr UINT kTypingCheckMs = 20;
// Keys held longer than this after a press: the operator meant something
// else, and nothing is typed. A press whose row the log has not answered
// within it no longer holds the hotkey either.
constexpr std::chrono::seconds kKeysUpWithin{5};

}  // namespace

void CCardTyper::SetBridge(CDeskBridge* pBridge)
{
    m_pBridge = pBridge;
    if (!pBridge)
        m_bPending = m_bLogging = false;
}

void CCardTyper::Release()
{
    m_bPending = m_bLogging = false;
    if (m_hWnd)
        ::KillTimer(m_hWnd, kTypingTimer);
    TakeHotkey(KxHotkey{});
}

// Two ids, used in turn: the new combination is registered before the old
// one goes, so a refusal keeps the old one working.
bool CCardTyper::TakeHotkey(const KxHotkey& hotkey)
{
    if (hotkey == m_held)
        return true;
    const int nNewSlot = 1 - m_nHeldSlot;
    if (!hotkey.IsNone() &&
        (!m_hWnd || !::RegisterHotKey(m_hWnd, kHotkeyIds[nNewSlot], hotkey.nModifiers | MOD_NOREPEAT, hotkey.nKey)))
        return false;
    if (!m_held.IsNone())
        ::UnregisterHotKey(m_hWnd, kHotkeyIds[m_nHeldSlot]);
    m_held = hotkey;
    m_nHeldSlot = nNewSlot;
    return true;
}

// The card and what to type are taken at the press; they are typed once
// the operator has let go of the keys, into whatever has the focus then,
// if that card is still the one on screen.
void CCardTyper::OnHotKey()
{
    const auto now = std::chrono::steady_clock::now();
    if (!m_pBridge || m_bPending || (m_bLogging && now - m_pressedAt < kKeysUpWithin))
        return;
    m_bLogging = false;
    const KxBridgeSettings settings = m_pBridge->Settings();
    const std::optional<KxShownCard> card = m_shown.Current();
    if (JudgeTyping(card, now, settings.nCardLifetimeSec) != KxTypingVerdict::Type)
    {
        Refuse();
        return;
    }
    m_keys = ExpandTemplate(settings.typeTemplate, card->card);
    m_pressed = *card;
    m_pressedAt = now;
    m_bPending = true;
    ::SetTimer(m_hWnd, kTypingTimer, kTypingCheckMs, nullptr);
}

bool CCardTyper::OnTimer(UINT_PTR nIdEvent)
{
    if (nIdEvent != kTypingTimer)
        return false;
    const bool bKeysDown = HotkeyKeysDown(m_held);
    if (m_bPending && bKeysDown && std::chrono::steady_clock::now() - m_pressedAt < kKeysUpWithin)
        return true;
    ::KillTimer(m_hWnd, kTypingTimer);
    if (m_bPending)
    {
        m_bPending = false;
        bKeysDown ? Refuse() : AskLog();
    }
    return true;
}

// No log, no keys: the row is asked for now and the keys go when the log
// answers that it is committed (OnLogged); the UI thread never waits for it.
void CCardTyper::AskLog()
{
    if (!StillTypable())
    {
        Refuse();
        return;
    }
    const HWND hWnd = m_hWnd;
    const UINT nMsg = m_nLoggedMsg;
    const WPARAM nTicket = ++m_nTicket;
    m_bLogging = m_pBridge->NoteTyped(m_pressed.card.idNumber, [hWnd, nMsg, nTicket](bool bCommitted) {
        ::PostMessageW(hWnd, nMsg, nTicket, bCommitted ? 1 : 0);
    });
    if (!m_bLogging)
        Refuse();
}

void CCardTyper::OnLogged(WPARAM wParam, LPARAM lParam)
{
    if (!m_bLogging || wParam != m_nTicket)
        return;  // a press given up, or from before the bridge went
    m_bLogging = false;
    if (!lParam || !StillTypable() || !SendKeystrokes(m_keys))
        Refuse();
}

// The card taken at the press is still the one on screen, within its limit
// now; and never into a window of ours (the card is already there).
bool CCardTyper::StillTypable() const
{
    if (!m_pBridge || ForegroundIsOurs())
        return false;
    return JudgeTypingAgain(m_pressed, m_shown.Current(), std::chrono::steady_clock::now(),
                            m_pBridge->Settings().nCardLifetimeSec) == KxTypingVerdict::Type;
}

void CCardTyper::Refuse()
{
    ::MessageBeep(MB_ICONWARNING);
}
