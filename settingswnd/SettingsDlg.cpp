#include "settingswnd/SettingsDlg.h"

#include "settingswnd/WindowPlace.h"

#include <algorithm>
#include <cstdio>

#include "core/texts.h"
#include "res/bridge_messages.h"

BEGIN_MESSAGE_MAP(CSettingsDlg, CDialogEx)
    ON_MESSAGE(WM_TIMER, &CSettingsDlg::OnTimer)
    ON_EN_CHANGE(IDC_BRG_PORT, &CSettingsDlg::OnEnChangePort)
    ON_CONTROL(LBN_SELCHANGE, IDC_BRG_ORIGINS, &CSettingsDlg::OnLbnSelchangeOrigins)
    ON_BN_CLICKED(IDC_BRG_ORIGIN_ADD, &CSettingsDlg::OnBnClickedAddOrigin)
    ON_BN_CLICKED(IDC_BRG_ORIGIN_REMOVE, &CSettingsDlg::OnBnClickedRemoveOrigin)
    ON_CONTROL(LBN_SELCHANGE, IDC_BRG_ASKED, &CSettingsDlg::OnLbnSelchangeAsked)
    ON_BN_CLICKED(IDC_BRG_ASKED_ALLOW, &CSettingsDlg::OnBnClickedAllowAsked)
    ON_BN_CLICKED(IDC_BRG_TOKEN_COPY, &CSettingsDlg::OnBnClickedCopyToken)
    ON_BN_CLICKED(IDC_BRG_TOKEN_NEW, &CSettingsDlg::OnBnClickedNewToken)
    ON_NOTIFY(LVN_GETDISPINFOA, IDC_BRG_HANDOVERS, &CSettingsDlg::OnGetDispInfo)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace
{

constexpr UINT_PTR kStatusTimer = 1;
// The status line follows the bridge this often; the hand-overs every
// kHandoverTicks of it.
constexpr UINT kStatusPeriodMs = 500;
constexpr int kHandoverTicks = 4;
constexpr int kMinPort = 1024;
constexpr int kMaxPort = 65535;

CString WindowText(HWND hWnd)
{
    const int cch = ::GetWindowTextLengthA(hWnd);
    std::string text(static_cast<size_t>(cch) + 1, '\0');
    text.resize(static_cast<size_t>(::GetWindowTextA(hWnd, text.data(), cch + 1)));
    return CString(std::move(text));
}

// Sets a text only when it differs: a status line rewritten twice a second
// would flicker otherwise.
void SetTextIfChanged(HWND hWnd, const char* pszText)
{
    if (WindowText(hWnd).Str() != pszText)
        ::SetWindowTextA(hWnd, pszText);
}

}  // namespace

CSettingsDlg::CSettingsDlg(CWnd* pOwner, IBridgeControl& bridge, IHotkeyHost& hotkeys)
    : CDialogEx(IDD, pOwner), m_bridge(bridge), m_hotkeys(hotkeys), m_pOwner(pOwner)
{
}

void CSettingsDlg::Show()
{
    if (!m_hWnd && !Create())
        return;
    ::ShowWindow(m_hWnd, SW_SHOW);
    ::SetForegroundWindow(m_hWnd);
}

std::optional<int> CSettingsDlg::ParsePort(const CString& strText)
{
    const std::string& text = strText.Str();
    if (text.empty() || text.size() > 5 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const int nPort = std::stoi(text);
    if (nPort < kMinPort || nPort > kMaxPort)
        return std::nullopt;
    return nPort;
}

BOOL CSettingsDlg::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    m_list.SubclassDlgItem(IDC_BRG_HANDOVERS, this);
    m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
    SetTexts();
    CreateColumns();

    const KxBridgeSettings settings = m_bridge.Settings();
    m_locks = m_bridge.Locks();
    ::CheckDlgButton(m_hWnd, IDC_BRG_ENABLE, settings.bEnabled ? BST_CHECKED : BST_UNCHECKED);
    ::SetDlgItemInt(m_hWnd, IDC_BRG_PORT, static_cast<UINT>(settings.nPort), FALSE);
    m_vecOrigins = settings.origins;
    m_vecBridgeOrigins = settings.origins;
    m_token = settings.token;
    ShowOrigins();
    ShowToken();
    ShowKeys(settings);
    SetNote(IDC_BRG_ORIGIN_NOTE, "");
    SetNote(IDC_BRG_TOKEN_NOTE, "");
    m_vecHandovers.clear();
    RefreshHandovers();
    m_vecAsked.clear();
    RefreshAsked();
    ShowLocks();
    ShowStatus();
    ShowSaveNote();
    EnableButtons();
    PlaceWindow();
    m_nTicks = 0;
    ::SetTimer(m_hWnd, kStatusTimer, kStatusPeriodMs, nullptr);
    return TRUE;  // the check box has the focus (the next control when it is disabled)
}

void CSettingsDlg::SetTexts()
{
    SetWindowText(kTxtSetTitle);
    const struct
    {
        int nID;
        const char* pszText;
    } texts[] = {{IDC_BRG_ENABLE, kTxtSetEnable},
                 {IDC_BRG_PORT_LABEL, kTxtSetPort},
                 {IDC_BRG_ORIGINS_GROUP, kTxtSetOrigins},
                 {IDC_BRG_ORIGIN_ADD, kTxtSetAdd},
                 {IDC_BRG_ORIGIN_REMOVE, kTxtSetRemove},
                 {IDC_BRG_TOKEN_GROUP, kTxtSetToken},
                 {IDC_BRG_TOKEN_COPY, kTxtSetCopy},
                 {IDC_BRG_TOKEN_NEW, kTxtSetNewToken},
                 {IDC_KEY_GROUP, kTxtSetKeys},
                 {IDC_KEY_HOTKEY_LABEL, kTxtSetHotkey},
                 {IDC_KEY_TEMPLATE_LABEL, kTxtSetTemplate},
                 {IDC_KEY_AUTOSAVE, kTxtSetAutoSave},
                 {IDC_BRG_ASKED_LABEL, kTxtSetAsked},
                 {IDC_BRG_ASKED_ALLOW, kTxtSetAllowAsked},
                 {IDC_BRG_HANDOVERS_GROUP, kTxtSetHandovers},
                 {IDOK, kTxtSetOk},
                 {IDCANCEL, kTxtSetCancel}};
    for (const auto& t : texts)
        ::SetDlgItemTextA(m_hWnd, t.nID, t.pszText);
    ::SendDlgItemMessageA(m_hWnd, IDC_BRG_PORT, EM_SETLIMITTEXT, 5, 0);
    ::SendDlgItemMessageA(m_hWnd, IDC_BRG_ORIGIN_EDIT, EM_SETLIMITTEXT, 300, 0);
}

// The time, the masked number and the count are as wide as their longest
// text; the client (an origin may be long) has the rest.
void CSettingsDlg::CreateColumns()
{
    const char* const pszWidest[] = {"12-18 00:00:00", nullptr, "4403**********002X", kTxtSetColumns[3]};
    constexpr int kPadding = 16;  // the list's cell margins
    RECT rc;
    m_list.GetClientRect(&rc);
    int nWidths[4] = {};
    int cxRest = rc.right - ::GetSystemMetrics(SM_CXVSCROLL);
    for (int i : {0, 2, 3})
    {
        const int cxText =
            static_cast<int>(m_list.SendMessage(LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>(pszWidest[i])));
        nWidths[i] = cxText + kPadding;
        cxRest -= nWidths[i];
    }
    nWidths[1] = std::max<int>(cxRest, rc.right / 4);
    for (int i = 0; i < 4; ++i)
        m_list.InsertColumn(i, kTxtSetColumns[i], nWidths[i]);
}

// The origins' list stays enabled, so that a long list set by policy can
// still be scrolled and read; what would change it is disabled.
void CSettingsDlg::ShowLocks()
{
    const struct
    {
        bool bLocked;
        int nControl;
        int nNote;
    } locks[] = {{m_locks.bEnabled, IDC_BRG_ENABLE, IDC_BRG_ENABLE_LOCK},
                 {m_locks.bPort, IDC_BRG_PORT, IDC_BRG_PORT_LOCK},
                 {m_locks.bHotkey, IDC_KEY_HOTKEY, IDC_KEY_HOTKEY_LOCK},
                 {m_locks.bTemplate, IDC_KEY_TEMPLATE, IDC_KEY_TEMPLATE_LOCK},
                 {m_locks.bAutoSave, IDC_KEY_AUTOSAVE, IDC_KEY_AUTOSAVE_LOCK}};
    for (const auto& l : locks)
    {
        ::EnableWindow(GetDlgItem(l.nControl), !l.bLocked);
        ::SetDlgItemTextA(m_hWnd, l.nNote, kTxtSetLocked);
        ::ShowWindow(GetDlgItem(l.nNote), l.bLocked ? SW_SHOWNA : SW_HIDE);
    }
    ::SetDlgItemTextA(m_hWnd, IDC_BRG_ORIGINS_GROUP, m_locks.bOrigins ? kTxtSetOriginsLocked : kTxtSetOrigins);
    for (const int nID : {IDC_BRG_ORIGIN_EDIT, IDC_BRG_ORIGIN_ADD})
        ::EnableWindow(GetDlgItem(nID), !m_locks.bOrigins);
}

// Centred over the main window, inside its screen's work area.
void CSettingsDlg::PlaceWindow()
{
    CenterOverOwner(m_hWnd, ::GetWindow(m_hWnd, GW_OWNER));
}

// Enter in the origin box adds the origin; Delete in the list removes one.
// Enter elsewhere is 确定, as the dialog manager has it.
BOOL CSettingsDlg::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN)
    {
        if (pMsg->wParam == VK_RETURN && pMsg->hwnd == GetDlgItem(IDC_BRG_ORIGIN_EDIT))
            return OnBnClickedAddOrigin(), TRUE;
        if (pMsg->wParam == VK_DELETE && pMsg->hwnd == GetDlgItem(IDC_BRG_ORIGINS))
            return OnBnClickedRemoveOrigin(), TRUE;
    }
    return CDialogEx::PreTranslateMessage(pMsg);
}

// What the operator did not edit (the card's lifetime) and what a policy
// decides stay as the bridge has them now. An origin still in the box is
// added first, as 添加 would; if it is refused the window stays open and
// says why, as it does for a hotkey or template it cannot keep.
void CSettingsDlg::OnOK()
{
    const std::optional<int> nPort = ParsePort(WindowText(GetDlgItem(IDC_BRG_PORT)));
    if (!nPort && !m_locks.bPort)
    {
        ShowStatus();
        ::MessageBeep(MB_ICONWARNING);
        SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(IDC_BRG_PORT)), TRUE);
        return;
    }
    if (!m_locks.bOrigins && !WindowText(GetDlgItem(IDC_BRG_ORIGIN_EDIT)).IsEmpty() && !AddTypedOrigin())
        return;
    TakeNewBridgeOrigins();

    KxBridgeSettings settings = m_bridge.Settings();
    if (!TakeKeys(settings))
        return;
    if (!m_locks.bEnabled)
        settings.bEnabled = ::IsDlgButtonChecked(m_hWnd, IDC_BRG_ENABLE) == BST_CHECKED;
    if (!m_locks.bPort)
        settings.nPort = *nPort;
    if (!m_locks.bOrigins)
        settings.origins = m_vecOrigins;
    settings.token = m_token;
    m_bridge.Apply(settings);
    if (m_pOwner && m_pOwner->m_hWnd)
        ::PostMessageA(m_pOwner->m_hWnd, WM_KX_BRIDGE_STATE, 0, 0);
    CDialogEx::OnOK();
}

LRESULT CSettingsDlg::OnTimer(WPARAM wParam, LPARAM)
{
    if (wParam != kStatusTimer)
        return Default();
    ShowStatus();
    ShowSaveNote();
    TakeNewBridgeOrigins();
    RefreshAsked();
    if (++m_nTicks % kHandoverTicks == 0)
        RefreshHandovers();
    return 0;
}

void CSettingsDlg::OnDestroy()
{
    ::KillTimer(m_hWnd, kStatusTimer);
}

void CSettingsDlg::OnEnChangePort()
{
    ShowStatus();
}

void CSettingsDlg::ShowStatus()
{
    const HWND hStatus = GetDlgItem(IDC_BRG_STATUS);
    if (!ParsePort(WindowText(GetDlgItem(IDC_BRG_PORT))))
        return SetTextIfChanged(hStatus, kTxtSetPortRange);
    const KxBridgeStatus status = m_bridge.Status();
    if (!status.problem.empty())
        return SetTextIfChanged(hStatus, status.problem.c_str());
    if (!status.bOn)
        return SetTextIfChanged(hStatus, kTxtSetOff);
    if (!status.bListening)
        return SetTextIfChanged(hStatus, kTxtSetStarting);
    char szText[128];
    std::snprintf(szText, sizeof szText, kTxtSetServing, m_bridge.Settings().nPort);
    SetTextIfChanged(hStatus, szText);
}

void CSettingsDlg::ShowSaveNote()
{
    SetTextIfChanged(GetDlgItem(IDC_BRG_SAVE_NOTE), m_bridge.Status().bCannotSave ? kTxtSetCannotSave : "");
}

void CSettingsDlg::SetNote(int nID, const char* pszText)
{
    SetTextIfChanged(GetDlgItem(nID), pszText);
}
