// The settings window's keyboard group: the hotkey that types the card into
// another program, what it types, and the automatic save.
#include <cstdio>
#include <string>

#include "core/texts.h"
#include "framework/afxconv.h"
#include "settingswnd/SettingsDlg.h"
#include "typing/type_template.h"

namespace
{

// The hotkey control's modifier bits (HOTKEYF_*) are not RegisterHotKey's
// (kHotkey*): Shift and Alt trade places. The control has no Win key.
constexpr struct
{
    unsigned nField;
    unsigned nHotkey;
} kModifierBits[] = {{HOTKEYF_SHIFT, kHotkeyShift}, {HOTKEYF_CONTROL, kHotkeyCtrl}, {HOTKEYF_ALT, kHotkeyAlt}};

WORD HotkeyFieldValue(const KxHotkey& hotkey)
{
    if (hotkey.IsNone())
        return 0;
    unsigned nFlags = 0;
    for (const auto& bits : kModifierBits)
        if (hotkey.nModifiers & bits.nHotkey)
            nFlags |= bits.nField;
    return MAKEWORD(hotkey.nKey, nFlags);
}

KxHotkey HotkeyFromField(WORD wValue)
{
    KxHotkey hotkey;
    hotkey.nKey = LOBYTE(wValue);
    if (hotkey.IsNone())
        return hotkey;
    for (const auto& bits : kModifierBits)
        if (HIBYTE(wValue) & bits.nField)
            hotkey.nModifiers |= bits.nHotkey;
    return hotkey;
}

std::string FormatWithLabel(const char* pszFormat, const KxHotkey& hotkey)
{
    char szText[256];
    std::snprintf(szText, sizeof szText, pszFormat, HotkeyLabel(hotkey).c_str());
    return szText;
}

}  // namespace

void CSettingsDlg::ShowKeys(const KxBridgeSettings& settings)
{
    m_shownHotkey = settings.hotkey;
    m_shownTemplate = settings.typeTemplate;
    ::SendDlgItemMessageA(m_hWnd, IDC_KEY_HOTKEY, HKM_SETHOTKEY, HotkeyFieldValue(settings.hotkey), 0);
    const HWND hCombo = GetDlgItem(IDC_KEY_TEMPLATE);
    ::SendMessageA(hCombo, CB_RESETCONTENT, 0, 0);
    for (const char* pszTemplate : kTypeTemplates)
        ::SendMessageA(hCombo, CB_ADDSTRING, 0,
                       reinterpret_cast<LPARAM>(static_cast<const char*>(AfxUtf8ToAnsi(pszTemplate))));
    // Typing stops at the kept length in bytes of the code page; its UTF-8
    // may still be longer, which 确定 refuses with a note.
    ::SendMessageA(hCombo, CB_LIMITTEXT, kMaxTemplateBytes, 0);
    ::SetWindowTextA(hCombo, AfxUtf8ToAnsi(settings.typeTemplate));
    ::CheckDlgButton(m_hWnd, IDC_KEY_AUTOSAVE, settings.bAutoSave ? BST_CHECKED : BST_UNCHECKED);
    ShowHotkeyNote(settings.hotkey);
}

// Whether the hotkey in the settings works now: a program started earlier
// may hold it.
void CSettingsDlg::ShowHotkeyNote(const KxHotkey& hotkey)
{
    if (hotkey.IsNone())
        return SetNote(IDC_KEY_NOTE, kTxtSetHotkeyNone);
    const char* pszFormat = m_hotkeys.HeldHotkey() == hotkey ? kTxtSetHotkeyOn : kTxtSetHotkeyTaken;
    SetNote(IDC_KEY_NOTE, FormatWithLabel(pszFormat, hotkey).c_str());
}

void CSettingsDlg::RefuseKey(int nID, const char* pszNote)
{
    SetNote(IDC_KEY_NOTE, pszNote);
    ::MessageBeep(MB_ICONWARNING);
    SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(nID)), TRUE);
}

KxHotkey CSettingsDlg::TypedHotkey() const
{
    const auto wValue = static_cast<WORD>(::SendDlgItemMessageA(m_hWnd, IDC_KEY_HOTKEY, HKM_GETHOTKEY, 0, 0));
    return wValue == HotkeyFieldValue(m_shownHotkey) ? m_shownHotkey : HotkeyFromField(wValue);
}

// The combo box's text is in the code page; blanks around it are dropped
// (the settings file would lose them), and an empty one is the default.
std::string CSettingsDlg::TypedTemplate() const
{
    const HWND hCombo = GetDlgItem(IDC_KEY_TEMPLATE);
    const int cch = ::GetWindowTextLengthA(hCombo);
    std::string typed(static_cast<size_t>(cch) + 1, '\0');
    typed.resize(static_cast<size_t>(::GetWindowTextA(hCombo, typed.data(), cch + 1)));
    typed.erase(0, typed.find_first_not_of(" \t"));
    typed.erase(typed.find_last_not_of(" \t") + 1);
    if (typed.empty())
        return kTypeTemplates[0];
    if (typed == AfxUtf8ToAnsi(m_shownTemplate).Str())
        return m_shownTemplate;
    return AfxAnsiToUtf8(CString(std::move(typed)));
}

// The hotkey is taken last, so that a refused template never leaves a new
// hotkey registered. One left as shown is tried again (the program that
// held it may have gone) and kept though it is still held elsewhere: the
// note says so, and the rest of what was edited applies. What a policy
// decides is neither judged nor taken here: settings keep the bridge's.
BOOL CSettingsDlg::TakeKeys(KxBridgeSettings& settings)
{
    const KxHotkey hotkey = m_locks.bHotkey ? settings.hotkey : TypedHotkey();
    if (!m_locks.bHotkey && !IsUsableHotkey(hotkey))
        return RefuseKey(IDC_KEY_HOTKEY, kTxtSetHotkeyBad), FALSE;
    const std::string typeTemplate = m_locks.bTemplate ? settings.typeTemplate : TypedTemplate();
    if (!m_locks.bTemplate && !IsTemplateText(typeTemplate))
        return RefuseKey(IDC_KEY_TEMPLATE, kTxtSetTemplateBad), FALSE;
    if (!m_locks.bHotkey && hotkey != m_hotkeys.HeldHotkey() && !m_hotkeys.TakeHotkey(hotkey) &&
        hotkey != m_shownHotkey)
        return RefuseKey(IDC_KEY_HOTKEY, FormatWithLabel(kTxtSetHotkeyTaken, hotkey).c_str()), FALSE;
    settings.hotkey = hotkey;
    settings.typeTemplate = typeTemplate;
    if (!m_locks.bAutoSave)
        settings.bAutoSave = ::IsDlgButtonChecked(m_hWnd, IDC_KEY_AUTOSAVE) == BST_CHECKED;
    return TRUE;
}
