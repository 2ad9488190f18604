// CDialog / CDialogEx: a dialog from a template, run modally by our own
// message loop so that PreTranslateMessage sees every message (the system's
// DialogBox loop would hide them from us), or modeless beside the modal one,
// whose loop then serves it too.
#pragma once

#include "framework/afxwnd.h"

class CDialog : public CWnd
{
public:
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    // A modeless dialog still up goes with its object.
    ~CDialog() override;

    // Creates the dialog, runs it until EndDialog, destroys it; returns the
    // result given to EndDialog, or -1 when the dialog could not be created.
    INT_PTR DoModal();
    // Creates the dialog modeless, owned by the parent given to the
    // constructor; OK and Cancel then destroy it. FALSE when it could not be
    // created. The object may create its window again once that is gone.
    BOOL Create();

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void EndDialog(int nResult);
    virtual BOOL OnInitDialog();
    virtual void OnOK() { EndDialog(IDOK); }
    virtual void OnCancel() { EndDialog(IDCANCEL); }

    DECLARE_MESSAGE_MAP()
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // The dialog object of a dialog window created by this framework, or null.
    static CDialog* FromDialogHandle(HWND hWnd);
    friend class CWnd;

    static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    void RunModalLoop();
    // Offers a message to PreTranslateMessage of its window and of each
    // parent, innermost first; TRUE when one of them consumed it.
    static BOOL PreTranslateInChain(MSG* pMsg);

    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;
    INT_PTR m_nModalResult = -1;
    bool m_bEndModal = false;
    bool m_bModeless = false;
};

// The program's dialogs derive from this; it adds nothing the program uses.
class CDialogEx : public CDialog
{
public:
    using CDialog::CDialog;
};
