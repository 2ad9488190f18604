#include "mainwnd/KarovexDlg.h"

#include <objidl.h>  // before gdiplus.h under WIN32_LEAN_AND_MEAN
#include <gdiplus.h>

#include <cstdlib>

#include "core/exit_codes.h"
#include "core/texts.h"
#include "res/bridge_messages.h"
#include "settingswnd/DeskMenu.h"

namespace
{

constexpr COLORREF kStatusTextColor = RGB(132, 171, 211);
constexpr UINT kToolTipDelayMs = 200;
constexpr DWORD kWorkerStopWaitMs = 3000;

}  // namespace

BEGIN_MESSAGE_MAP(CKarovexDlg, CDialogEx)
    ON_WM_PAINT()
    ON_WM_QUERYDRAGICON()
    ON_BN_CLICKED(IDOK, &CKarovexDlg::OnBnClickedOk)
    ON_BN_CLICKED(IDCANCEL, &CKarovexDlg::OnBnClickedCancel)
    ON_WM_CTLCOLOR()
    ON_BN_CLICKED(IDC_BTN_PRINT, &CKarovexDlg::OnBnClickedPrint)
    ON_BN_CLICKED(IDC_BTN_SAVE, &CKarovexDlg::OnBnClickedSave)
    ON_BN_CLICKED(IDC_BTN_QUERY, &CKarovexDlg::OnBnClickedQuery)
    ON_BN_CLICKED(IDC_BTN_EXIT, &CKarovexDlg::OnBnClickedExit)
    ON_WM_NCHITTEST()
    ON_WM_ERASEBKGND()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_KX_DRAW_PHOTO, &CKarovexDlg::OnDrawPhotoRequest)
    ON_MESSAGE(WM_KX_RECORD_SAVED, &CKarovexDlg::OnRecordSaved)
    ON_MESSAGE(WM_KX_STATUS_WRITES, &CKarovexDlg::OnStatusWrites)
    ON_MESSAGE(WM_KX_DRAW_BENEATH, &CKarovexDlg::OnDrawBeneath)
    ON_MESSAGE(WM_CONTEXTMENU, &CKarovexDlg::OnContextMenu)
    ON_MESSAGE(WM_TIMER, &CKarovexDlg::OnTimer)
    ON_MESSAGE(WM_KX_BRIDGE_QUESTION, &CKarovexDlg::OnBridgeQuestion)
    ON_MESSAGE(WM_KX_BRIDGE_STATE, &CKarovexDlg::OnBridgeState)
    ON_MESSAGE(WM_HOTKEY, &CKarovexDlg::OnHotKey)
    ON_MESSAGE(WM_KX_TYPING_LOGGED, &CKarovexDlg::OnTypingLogged)
END_MESSAGE_MAP()

CKarovexDlg::CKarovexDlg(CWnd* pParent) : CDialogEx(IDD, pParent), m_rcWindow{}
{
    m_hIcon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_MAINFRAME));
    m_dScale = 1.0;
    m_dDpiScale = 1.0;
    m_gdiplusToken = 0;
    Gdiplus::GdiplusStartupInput input;  // version 1, no callback, background thread on
    Gdiplus::GdiplusStartup(&m_gdiplusToken, &input, nullptr);
    m_picture.Preload();  // decoded while the window is made
}

CKarovexDlg::~CKarovexDlg()
{
    // The pictures kept for painting are GDI+ images: they go first.
    m_pRecordsDlg.reset();
    m_pSettingsDlg.reset();
    m_pQuestionDlg.reset();
    m_photo.Release();
    Gdiplus::GdiplusShutdown(m_gdiplusToken);
}

BOOL CKarovexDlg::OnInitDialog()
{
    CDialogEx::OnInitDialog();

    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);

    if (!m_reader.Load(m_embeddedFont.m_szAppDir))
        std::exit(KX_EXIT_NO_READER_LIB);
    if (m_reader.Init() == 0)
        std::exit(KX_EXIT_READER_INIT);

    CreateToolTips();
    AttachButtons();
    AttachLabels();
    m_lblReaderState.SetTextColor(kStatusTextColor);
    m_lblMessage.SetTextColor(kStatusTextColor);

    PlaceWindow();
    PreparePicture();
    LayoutButtons(m_rcWindow);
    LayoutLabels(m_rcWindow);

    if (!m_embeddedFont.Load())
        AfxMessageBox(kTxtFontLoadFailed);
    SetupFonts();

    m_lblReaderState.SetText("");
    m_lblMessage.SetText("");

    StartBridgeTitle();
    // The bridge first: the worker's first read may already be saved
    // automatically, by the settings the bridge keeps.
    StartBridge();
    StartTyping();
    StartReadThread();
    return TRUE;  // the focus goes to the first tab stop, the print button
}

void CKarovexDlg::CreateToolTips()
{
    m_toolTip.Create(this);
    const struct
    {
        int nID;
        const char* pszText;
    } tools[] = {{IDC_BTN_PRINT, kTxtTipPrint},
                 {IDC_BTN_SAVE, kTxtTipSave},
                 {IDC_BTN_QUERY, kTxtTipQuery},
                 {IDC_BTN_EXIT, kTxtTipExit}};
    for (const auto& t : tools)
        m_toolTip.AddTool(GetDlgItem(t.nID), t.pszText);
    m_toolTip.SetDelayTime(kToolTipDelayMs);
    m_toolTip.Activate(TRUE);
}

void CKarovexDlg::AttachButtons()
{
    // Normal, selected, focus (shown while hovering), disabled.
    const struct
    {
        CZevBitmapButton* pButton;
        int nID;
        UINT nNormal;
        UINT nHover;
    } buttons[] = {{&m_btnPrint, IDC_BTN_PRINT, IDB_PRINT, IDB_PRINT_HOVER},
                   {&m_btnSave, IDC_BTN_SAVE, IDB_SAVE, IDB_SAVE_HOVER},
                   {&m_btnQuery, IDC_BTN_QUERY, IDB_QUERY, IDB_QUERY_HOVER},
                   {&m_btnExit, IDC_BTN_EXIT, IDB_EXIT, IDB_EXIT_HOVER}};
    for (const auto& b : buttons)
    {
        b.pButton->LoadBitmaps(b.nNormal, b.nNormal, b.nHover, b.nNormal);
        b.pButton->SubclassDlgItem(b.nID, this);
    }
}

void CKarovexDlg::AttachLabels()
{
    const struct
    {
        CTransparentStatic* pLabel;
        int nID;
    } labels[] = {{&m_lblReaderState, IDC_READER_STATE},
                  {&m_lblMessage, IDC_MESSAGE},
                  {&m_lblName, IDC_NAME},
                  {&m_lblSex, IDC_SEX},
                  {&m_lblNation, IDC_NATION},
                  {&m_lblBirthYear, IDC_BIRTH_YEAR},
                  {&m_lblBirthMonth, IDC_BIRTH_MONTH},
                  {&m_lblBirthDay, IDC_BIRTH_DAY},
                  {&m_lblAddress, IDC_ADDRESS},
                  {&m_lblIdNumber, IDC_ID_NUMBER},
                  {&m_lblValidity, IDC_VALIDITY},
                  {&m_lblIssuer, IDC_ISSUER},
                  {&m_lblPhoto, IDC_PHOTO}};
    for (const auto& l : labels)
        l.pLabel->SubclassDlgItem(l.nID, this);
}

void CKarovexDlg::StartReadThread()
{
    m_worker.SetBoard(&m_board);
    m_worker.SetShownCard(&m_shownCard);
    if (!m_worker.Start(m_embeddedFont.m_szAppDir))
    {
        AfxMessageBox(kTxtWorkerFailed);
        std::exit(KX_EXIT_NO_WORKER);
    }
}

// The bridge reads its settings and, when the operator switched it on,
// starts listening on threads of its own: nothing here waits for it.
void CKarovexDlg::StartBridge()
{
    m_pDeskBridge = std::make_unique<CDeskBridge>(m_board, m_embeddedFont.m_szAppDir, m_hWnd, WM_KX_BRIDGE_QUESTION);
    SetBridgeControl(m_pDeskBridge.get());
}

// Its clients are closed and the hand-overs still queued are logged before
// the process ends.
void CKarovexDlg::StopBridge()
{
    m_typer.SetBridge(nullptr);
    SetBridgeControl(nullptr);  // its windows first
    m_pDeskBridge.reset();
}

BOOL CKarovexDlg::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_MOUSEMOVE)
        m_toolTip.RelayEvent(pMsg);
    // Shift+F10 and the menu key: the buttons that have the focus would
    // not pass them on as WM_CONTEXTMENU on every system.
    if (IsContextMenuKey(*pMsg))
        return ShowContextMenu(ContextMenuPoint(m_hWnd, -1)), TRUE;
    return CDialogEx::PreTranslateMessage(pMsg);
}

void CKarovexDlg::OnBnClickedOk()
{
    CDialogEx::OnOK();  // the worker is stopped as the window goes (OnDestroy)
}

void CKarovexDlg::OnBnClickedCancel()
{
    CDialogEx::OnCancel();
}

// Every way the window goes (its buttons, Escape, a WM_QUIT that ends the
// modal loop) passes here while the labels still exist. The worker writes
// into them and calls the library: it must be gone before they are. If it
// does not end in time (a library call that does not return), the process
// ends here rather than tear down what the worker still uses.
void CKarovexDlg::OnDestroy()
{
    m_typer.Release();
    StopBridge();  // first: it reads only the board, and its log is written before any early exit
    if (!m_worker.Stop(kWorkerStopWaitMs))
        ::ExitProcess(KX_EXIT_OK);
}

// The records window: one at a time, beside this one; a second click
// brings it to the front.
void CKarovexDlg::OnBnClickedQuery()
{
    if (!m_pRecordsDlg)
        m_pRecordsDlg = std::make_unique<CRecordsDlg>(this, CString(m_embeddedFont.m_szAppDir));
    m_pRecordsDlg->Show();
}

void CKarovexDlg::OnBnClickedExit()
{
    if (::MessageBoxA(m_hWnd, kTxtExitQuestion, kTxtExitCaption, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    // Unit only once the worker has ended: it may not overlap a poll. A worker
    // still inside the library after the wait is left to the process's end.
    StopBridge();
    if (!m_worker.Stop(kWorkerStopWaitMs))
        ::ExitProcess(KX_EXIT_OK);
    m_reader.Unit();
    std::exit(KX_EXIT_OK);
}
