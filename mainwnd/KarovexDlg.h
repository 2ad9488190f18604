// The main window: one borderless dialog showing the reader's state and the
// record of the card read last.
#pragma once

#include <memory>

#include "bridge/DeskBridge.h"
#include "bridge/bridge_control.h"
#include "bridge/card_snapshot.h"
#include "controls/TransparentStatic.h"
#include "controls/ZevBitmapButton.h"
#include "core/layout.h"
#include "framework/afxwin.h"
#include "mainwnd/CardTyper.h"
#include "mainwnd/EmbeddedFont.h"
#include "mainwnd/HolderPhoto.h"
#include "mainwnd/KeptPicture.h"
#include "reader/ReadView.h"
#include "reader/ReadWorker.h"
#include "reader/ReaderLibrary.h"
#include "recordswnd/RecordsDlg.h"
#include "res/resource.h"
#include "settingswnd/BridgeTitle.h"
#include "settingswnd/QuestionDlg.h"
#include "settingswnd/SettingsDlg.h"
#include "typing/shown_card.h"

// Sent by the worker to have the holder photo drawn on the UI thread.
#define WM_KX_DRAW_PHOTO (WM_APP + 1)
// Sent by the worker after a save; lParam points to the record's path.
#define WM_KX_RECORD_SAVED (WM_APP + 2)
// Sent by the worker with its status writes: wParam how many, lParam the
// first KxStatusWrite.
#define WM_KX_STATUS_WRITES (WM_APP + 3)
// Posted by the hand-over log once the hotkey's row is committed or
// refused: wParam the typer's ticket, lParam 1 when committed.
#define WM_KX_TYPING_LOGGED (WM_APP + 4)

class CKarovexDlg : public CDialogEx, private IReadView
{
public:
    enum
    {
        IDD = IDD_MAIN_DIALOG
    };

    explicit CKarovexDlg(CWnd* pParent = nullptr);
    ~CKarovexDlg() override;

    BOOL PreTranslateMessage(MSG* pMsg) override;

    // The desk bridge the settings window and the questions act on; null
    // (the default) greys 设置. It must outlive this window.
    void SetBridgeControl(IBridgeControl* pBridge);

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
    void OnDestroy();
    LRESULT OnDrawPhotoRequest(WPARAM, LPARAM);
    LRESULT OnRecordSaved(WPARAM, LPARAM lParam);
    LRESULT OnStatusWrites(WPARAM wParam, LPARAM lParam);
    LRESULT OnDrawBeneath(WPARAM wParam, LPARAM lParam);
    LRESULT OnContextMenu(WPARAM wParam, LPARAM lParam);
    LRESULT OnTimer(WPARAM wParam, LPARAM lParam);
    LRESULT OnBridgeQuestion(WPARAM wParam, LPARAM lParam);
    LRESULT OnBridgeState(WPARAM wParam, LPARAM lParam);
    LRESULT OnHotKey(WPARAM wParam, LPARAM lParam);
    LRESULT OnTypingLogged(WPARAM wParam, LPARAM lParam);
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
    void StartBridge();
    void StopBridge();
    void StartTyping();

    // The picture's copy at the window's size, made ahead on a thread.
    void PreparePicture();
    // The background picture over the whole client area, from the kept
    // copy; FALSE when it could not be loaded.
    BOOL PaintBackground();

    // What the worker shows (see DlgReadView.cpp).
    void SetStatusTexts(const KxStatusWrite* pWrites, int nWrites) override;
    void SetHolderText(KxHolderField field, const char* pszText) override;
    void DrawHolderPhoto() override;
    void RecordSaved(const CString& strPath) override;

    // The desk bridge's side (see DlgBridge.cpp).
    void StartBridgeTitle();
    void ShowContextMenu(POINT ptScreen);
    void OpenSettings();

    // The hotkey and the automatic save (see DlgTyping.cpp).
    void FollowKeyboardSettings();

    HICON m_hIcon;
    CKeptPicture m_picture{IDB_BACKGROUND};
    RECT m_rcWindow;
    CFont m_fontStatus;
    CFont m_fontDetail;
    CFont m_fontName;
    CFont m_fontDetail2;
    CFont m_fontIdNumber;
    CEmbeddedFont m_embeddedFont;
    double m_dScale;
    double m_dDpiScale;
    ULONG_PTR m_gdiplusToken;
    CString m_strSavedPath;  // touched on the UI thread only
    CZevBitmapButton m_btnPrint;
    CZevBitmapButton m_btnSave;
    CZevBitmapButton m_btnQuery;
    CZevBitmapButton m_btnExit;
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
    CHolderPhoto m_photo;                        // of the card on display; UI thread only
    std::unique_ptr<CRecordsDlg> m_pRecordsDlg;  // made on the first click of the query button
    // The cards the worker reads, as the desk bridge serves them; outlives both.
    CSnapshotBoard m_board;
    // The bridge itself, from OnInitDialog to the window's end; its windows
    // below go before it.
    std::unique_ptr<CDeskBridge> m_pDeskBridge;
    IBridgeControl* m_pBridge = nullptr;  // m_pDeskBridge's face, or null
    CBridgeTitle m_bridgeTitle;
    // The card on screen for the hotkey, which types it; written by the
    // worker. Before the settings window, which takes the hotkey from it.
    CShownCard m_shownCard;
    CCardTyper m_typer{m_shownCard};
    std::unique_ptr<CSettingsDlg> m_pSettingsDlg;  // made when 设置 is first chosen
    std::unique_ptr<CQuestionDlg> m_pQuestionDlg;  // made with the first question
    // Last, so that they go first: the worker is joined before the library
    // it calls and the labels it writes are destroyed.
    CReaderLibrary m_reader;
    CReadWorker m_worker{m_reader, *this};
};
