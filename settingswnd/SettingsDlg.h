// The settings window (设置): whether local programs may read the card, the
// port, the web origins allowed (and those asked about in this run and not
// allowed), the token for native programs, the hotkey that types the card
// into another program with its template, the automatic save, and the
// recent hand-overs. Modeless and owned by the main window, one at a time:
// the worker keeps polling and the main window keeps working. 确定 applies
// what was edited; 取消 and the close box apply nothing. A setting an
// administrator's policy decides cannot be edited here: its controls are
// disabled, say 由管理员设置, and 确定 leaves it as the bridge has it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bridge/bridge_control.h"
#include "framework/afxwin.h"
#include "res/resource.h"
#include "typing/typing_control.h"

class CSettingsDlg : public CDialogEx
{
public:
    enum
    {
        IDD = IDD_BRIDGE_SETTINGS
    };

    // pOwner gets WM_KX_BRIDGE_STATE once settings are applied; hotkeys
    // registers the hotkey chosen, before the settings are applied.
    CSettingsDlg(CWnd* pOwner, IBridgeControl& bridge, IHotkeyHost& hotkeys);

    // Opens the window with the bridge's settings, or brings it to the
    // front when it is open.
    void Show();

    BOOL PreTranslateMessage(MSG* pMsg) override;

    // The port as typed, when it is one the bridge may take.
    static std::optional<int> ParsePort(const CString& strText);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    LRESULT OnTimer(WPARAM wParam, LPARAM lParam);
    void OnEnChangePort();
    void OnLbnSelchangeOrigins();
    void OnBnClickedAddOrigin();
    void OnBnClickedRemoveOrigin();
    void OnLbnSelchangeAsked();
    void OnBnClickedAllowAsked();
    void OnBnClickedCopyToken();
    void OnBnClickedNewToken();
    void OnGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void SetTexts();
    void CreateColumns();
    void PlaceWindow();
    // Disables what a policy decides and shows 由管理员设置 beside it.
    void ShowLocks();
    // The line under the port: a port that cannot be taken, else the
    // bridge's problem, else what it is doing.
    void ShowStatus();
    // The line beside 确定 while changes last only until Karovex ends.
    void ShowSaveNote();
    void ShowOrigins();
    void ShowToken();
    void EnableButtons();
    void SetNote(int nID, const char* pszText);
    // Origins the bridge allowed meanwhile (the operator's answer to a
    // question) join the list, so that 确定 does not take them back.
    void TakeNewBridgeOrigins();
    // FALSE when a typed origin was refused (the note says why).
    BOOL AddTypedOrigin();
    void RefreshHandovers();
    // The origins the bridge asked about and did not allow, less those the
    // window lists as allowed already.
    void RefreshAsked();
    // The keyboard group (SettingsKeys.cpp).
    void ShowKeys(const KxBridgeSettings& settings);
    void ShowHotkeyNote(const KxHotkey& hotkey);
    void RefuseKey(int nID, const char* pszNote);
    KxHotkey TypedHotkey() const;
    std::string TypedTemplate() const;
    // FALSE when the hotkey or template cannot be kept, or another program
    // holds the hotkey (the note says which); settings is then unchanged.
    BOOL TakeKeys(KxBridgeSettings& settings);

    IBridgeControl& m_bridge;
    IHotkeyHost& m_hotkeys;
    CWnd* m_pOwner;
    std::vector<std::string> m_vecOrigins;        // as listed, normalised (UTF-8)
    std::vector<std::string> m_vecBridgeOrigins;  // the bridge's, as last seen
    std::vector<std::string> m_vecAsked;          // as listed under the allowed ones (UTF-8)
    KxSettingsLocks m_locks;                      // as the window opened
    std::string m_token;                          // as shown: the bridge's, or a new one for 确定
    std::vector<KxHandoverRow> m_vecHandovers;
    // As opened: kept by 确定 while their fields show them unchanged, since
    // the fields cannot show a Win key or a character outside the code page.
    KxHotkey m_shownHotkey;
    std::string m_shownTemplate;
    CListCtrl m_list;
    CString m_strDispText;  // the cell text handed to the list last
    int m_nTicks = 0;
};
