// What the settings window tests share: a host window standing in for the
// main one, and a message pump.
#pragma once

#include <string>

#include "framework/afxwin.h"
#include "settingswnd_test_ids.h"

// Handles this thread's messages for about nMs milliseconds. Keys go to
// pKeys's PreTranslateMessage first, as the program's loop offers them.
void Pump(int nMs, CWnd* pKeys = nullptr);
// A press and release of the left button at the middle of a control, as
// the mouse posts them, then the messages handled.
void ClickLikeTheMouse(HWND hControl);
// A button's click as the button itself gives it (BM_CLICK), then the messages handled.
void Click(HWND hDlg, int nID);
std::string TextOf(HWND hWnd);
std::string ItemText(HWND hDlg, int nID);

// The host: active, its edit box focused. Messages it gets that the tests
// look for are counted.
class CHostDlg : public CDialogEx
{
public:
    CHostDlg() : CDialogEx(IDD_T_HOST) {}
    // Shows the host and gives it the activation and its edit box the focus.
    void Open();
    HWND Edit() const { return GetDlgItem(IDC_T_EDIT); }

    int m_nQuestionPosts = 0;
    int m_nStatePosts = 0;

protected:
    LRESULT OnBridgeQuestion(WPARAM, LPARAM);
    LRESULT OnBridgeState(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()
};
