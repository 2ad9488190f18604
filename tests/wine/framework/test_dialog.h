// A dialog from the test template that runs a test body inside its own
// modal loop, the way the program's handlers run.
#pragma once

#include <functional>

#include "framework/afxwin.h"
#include "test_ids.h"

class CTestDlg : public CDialogEx
{
public:
    static constexpr UINT WM_RUN_BODY = WM_APP + 1;

    explicit CTestDlg(std::function<void(CTestDlg&)> body) : CDialogEx(IDD_TEST), m_body(std::move(body)) {}

    // Runs the dialog; the body runs once the loop is up, then the dialog ends
    // with IDOK unless the body ended it otherwise.
    INT_PTR Run() { return DoModal(); }

    bool m_bKeepOpen = false;  // set by a body that leaves the ending to the loop
    int m_nPreTranslated = 0;  // WM_MOUSEMOVE seen by PreTranslateMessage
    HBRUSH m_hbrLastBase = nullptr;

    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (pMsg->message == WM_MOUSEMOVE)
            ++m_nPreTranslated;
        return CDialogEx::PreTranslateMessage(pMsg);
    }
    using CDialogEx::EndDialog;

protected:
    BOOL OnInitDialog() override
    {
        CDialogEx::OnInitDialog();
        ::PostMessageA(m_hWnd, WM_RUN_BODY, 0, 0);
        return TRUE;
    }
    LRESULT OnRunBody(WPARAM, LPARAM)
    {
        m_body(*this);
        if (m_bKeepOpen)
            ::SetTimer(m_hWnd, 1, 5000, nullptr);  // a watchdog, so no test can hang
        else
            EndDialog(IDOK);
        return 0;
    }
    LRESULT OnTimer(WPARAM, LPARAM)
    {
        EndDialog(-2);
        return 0;
    }
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
    {
        m_hbrLastBase = CDialogEx::OnCtlColor(pDC, pWnd, nCtlColor);
        return m_hbrLastBase;
    }
    DECLARE_MESSAGE_MAP()

private:
    std::function<void(CTestDlg&)> m_body;
};

// Behind `inline` clang-format does not see the map as a block: left
// unformatted to the end of the file.
// clang-format off
inline BEGIN_MESSAGE_MAP(CTestDlg, CDialogEx)
    ON_MESSAGE(WM_RUN_BODY, &CTestDlg::OnRunBody)
    ON_MESSAGE(WM_TIMER, &CTestDlg::OnTimer)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()
