// The main window: one borderless dialog showing the reader's state and the
// record of the card read last.
#pragma once

#include <atomic>
#include <mutex>

#include "controls/TransparentStatic.h"
#include "controls/ZevBitmapButton.h"
#include "core/layout.h"
#include "framework/afxwin.h"
#include "mainwnd/EmbeddedFont.h"
#include "res/resource.h"

// Sent by the worker to have the holder photo drawn on the UI thread.
#define WM_KX_DRAW_PHOTO (WM_APP + 1)

class CKarovexDlg : public CDialogEx
{
public:
    enum { IDD = IDD_MAIN_DIALOG };

    explicit CKarovexDlg(CWnd* pParent = nullptr);
    ~CKarovexDlg() override;

    BOOL PreTranslateMessage(MSG* pMsg) override;

    // The polling worker (runs on its own thread; see ReadWorker.cpp).
    static UINT ReadCardThreadProc(LPVOID pParam);
    void ReadCardOnce();
    void ShowIdentityRecord();
    void DrawHolderPhoto();

protected:
    BOOL OnInitDialog() override;

    void OnPaint();
    HCURSOR OnQueryDragIcon();
    void OnBnClickedOk();
    void OnBnClickedCancel();
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    void OnBnClickedPrint();
    void OnBnClickedSave();
    void OnBnClickedQuery();
    void OnBnClickedExit();
    LRESULT OnNcHitTest(CPoint point);
    BOOL OnEraseBkgnd(CDC* pDC);
    LRESULT OnDrawPhotoRequest(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    // Start-up, in the order OnInitDialog runs them.
    void CreateToolTips();
    void AttachButtons();
    void AttachLabels();
    void PlaceWindow();
    BOOL LayoutButtons(RECT rect);
    BOOL LayoutLabels(RECT rect);
    void PlaceControl(int nID, const KxGridRect& grid, const RECT& rect);
    BOOL SetupFonts();
    void StartReadThread();

    // The background picture over the whole client area; FALSE when it
    // could not be loaded.
    BOOL PaintBackground();

    // Asks the worker to stop and waits for it; false if it did not end in time.
    bool StopReadThread();

    // Status lines: blanked first, then written; both in the order
    // blank reader, blank message, reader text, message text.
    void WriteStatus(const char* pszReader, const char* pszMessage);
    void WriteMessage(const char* pszMessage);

    // The identity number passes from the worker to the save button under
    // this lock, held for the assignment or the copy only.
    void SetIdNumber(const CString& strIdNumber);
    CString GetIdNumber();
    std::mutex m_idNumberLock;

    HICON m_hIcon;
    RECT m_rcWindow;
    CFont m_fontStatus;
    CFont m_fontDetail;
    CFont m_fontName;
    CFont m_fontDetail2;
    CFont m_fontIdNumber;
    CEmbeddedFont m_embeddedFont;
    double m_dScale;
    double m_dDpiScale;
    CWinThread* m_pReadThread;
    ULONG_PTR m_gdiplusToken;
    CString m_strIdNumber;
    CString m_strSavedPath;
    CZevBitmapButton m_btnPrint;
    CZevBitmapButton m_btnSave;
    CZevBitmapButton m_btnQuery;
    CZevBitmapButton m_btnExit;
    std::atomic<int> m_bStopThread;  // one word each, read and written whole
    std::atomic<int> m_bCardShown;
    CToolTipCtrl m_toolTip;
    CTransparentStatic m_lblReaderState;
    CTransparentStatic m_lblMessage;
    CTransparentStatic m_lblName;
    CTransparentStatic m_lblSex;
    CTransparentStatic m_lblNation;
    CTransparentStatic m_lblBirthYear;
    CTransparentStatic m_lblBirthMonth;
    CTransparentStatic m_lblBirthDay;
    CTransparentStatic m_lblAddress;
    CTransparentStatic m_lblIdNumber;
    CTransparentStatic m_lblIssuer;
    CTransparentStatic m_lblValidity;
    CTransparentStatic m_lblPhoto;
};
