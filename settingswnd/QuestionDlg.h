// The question a web page's first request raises: 允许 <origin> 读取身份证信息？
// A small topmost window in a corner of the screen, as a notification,
// that takes neither the focus nor the activation from whatever has them
// (the operator may be typing in the web page that asks), with no default
// button: Enter answers nothing. A page cannot turn a click it lured into
// an answer: the window appears away from the main window's centre and the
// mouse pointer, and its buttons take no press and no key during its first
// second on screen (greyed until then), as browsers' permission prompts
// do. One question at a time; answering one looks for the next.
#pragma once

#include <string>

#include "bridge/bridge_control.h"
#include "framework/afxwin.h"
#include "res/resource.h"
#include "settingswnd/NoFocusButton.h"

class CQuestionDlg : public CDialogEx
{
public:
    enum
    {
        IDD = IDD_BRIDGE_QUESTION
    };

    // pOwner: the main window, which gets WM_KX_BRIDGE_QUESTION again once
    // a question is answered.
    CQuestionDlg(CWnd* pOwner, IBridgeControl& bridge);

    // The bridge has a question: the next one is shown, unless one is
    // showing now (the bridge keeps the rest until that is answered) or a
    // policy decides the origins.
    void OnQuestionPosted();
    // The origin asked about now; empty when no question is showing.
    const std::string& Origin() const { return m_origin; }

    // How long the buttons wait after the window appears.
    static constexpr UINT kArmDelayMs = 1000;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    void OnBnClickedAllow();
    void OnBnClickedDeny();
    LRESULT OnTimer(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void AnswerAndClose(bool bAllow);
    // The question's text in lines that each fit the text's width, and the
    // window grown or shrunk to hold them all.
    void FitText();

    CWnd* m_pOwner;
    IBridgeControl& m_bridge;
    std::string m_origin;  // as the bridge gave it
    CNoFocusButton m_btnAllow;
    CNoFocusButton m_btnDeny;
};
