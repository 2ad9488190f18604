#include "mainwnd/CardTyper.h"

#include "typing/KeyTyper.h"

namespace
{

constexpr UINT_PTR kTypingTimer = 0x4B59;  // distinct from the main window's others
constexpr UINT kTypingCheckMs = 20;
// Keys held longer than this after a press: the operator meant something
// else, and nothing is typed.
constexpr std::chrono::seconds kKeysUpWithin{5};

}  // namespace

void CCardTyper::SetBridge(CDeskBridge* pBridge)
{
    m_pBridge = pBridge;
    if (!pBridge)
        m_bPending = false;
}

void CCardTyper::Release()
{
    m_bPending = false;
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
// the operator has let go of the keys, into whatever has the focus then.
void CCardTyper::OnHotKey()
{
    if (!m_pBridge || m_bPending)
        return;
    const KxBridgeSettings settings = m_pBridge->Settings();
    const std::optional<KxShownCard> card = m_shown.Current();
    const auto now = std::chrono::steady_clock::now();
    if (JudgeTyping(card, now, settings.nCardLifetimeSec) != KxTypingVerdict::Type)
    {
        Refuse();
        return;
    }
    m_keys = ExpandTemplate(settings.typeTemplate, card->card);
    m_strIdNumber = card->card.idNumber;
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
        bKeysDown ? Refuse() : TypeNow();
    }
    return true;
}

// Never into a window of ours (the card is already there), and only once
// the log has it.
void CCardTyper::TypeNow()
{
    if (ForegroundIsOurs() || !m_pBridge || !m_pBridge->NoteTyped(m_strIdNumber) || !SendKeystrokes(m_keys))
        Refuse();
}

void CCardTyper::Refuse()
{
    ::MessageBeep(MB_ICONWARNING);
}
