// The main window's side of the hotkey that types the card into another
// program, and of the automatic save: both follow the settings the bridge
// keeps.
#include "mainwnd/KarovexDlg.h"

// A combination another program holds is left alone: the settings window
// says so and offers another.
void CKarovexDlg::StartTyping()
{
    m_typer.Attach(m_hWnd, WM_KX_TYPING_LOGGED);
    m_typer.SetBridge(m_pDeskBridge.get());
    if (m_pBridge)
        m_typer.TakeHotkey(m_pBridge->Settings().hotkey);
    FollowKeyboardSettings();
}

// The settings window takes the hotkey itself (it has to say when another
// program holds it); the rest is read when used.
void CKarovexDlg::FollowKeyboardSettings()
{
    if (m_pBridge)
        m_worker.SetAutoSave(m_pBridge->Settings().bAutoSave);
}

LRESULT CKarovexDlg::OnHotKey(WPARAM wParam, LPARAM)
{
    const int nId = static_cast<int>(wParam);
    if (nId == CCardTyper::kHotkeyIds[0] || nId == CCardTyper::kHotkeyIds[1])
        m_typer.OnHotKey();
    return 0;
}

LRESULT CKarovexDlg::OnTypingLogged(WPARAM wParam, LPARAM lParam)
{
    m_typer.OnLogged(wParam, lParam);
    return 0;
}
