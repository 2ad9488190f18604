#include "mainwnd/KarovexDlg.h"

#include <objidl.h>  // before gdiplus.h under WIN32_LEAN_AND_MEAN
#include <gdiplus.h>

#include <cstdlib>

#include "core/exit_codes.h"
#include "core/texts.h"
#include "reader/ReaderLibrary.h"
#include "reader/VXReadcarder.h"

namespace {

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
    ON_MESSAGE(WM_KX_DRAW_PHOTO, &CKarovexDlg::OnDrawPhotoRequest)
END_MESSAGE_MAP()

CKarovexDlg::CKarovexDlg(CWnd* pParent) : CDialogEx(IDD, pParent), m_rcWindow{}
{
    m_hIcon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_MAINFRAME));
    m_dScale = 1.0;
    m_dDpiScale = 1.0;
    m_bStopThread = 0;
    m_bCardShown = 0;
    m_pReadThread = nullptr;
    m_gdiplusToken = 0;
    Gdiplus::GdiplusStartupInput input;  // version 1, no callback, background thread on
    Gdiplus::GdiplusStartup(&m_gdiplusToken, &input, nullptr);
}

CKarovexDlg::~CKarovexDlg()
{
    Gdiplus::GdiplusShutdown(m_gdiplusToken);
    // Only reached after the worker has ended (see StopReadThread).
    delete m_pReadThread;
}

BOOL CKarovexDlg::OnInitDialog()
{
    CDialogEx::OnInitDialog();

    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);

    if (!LoadReaderLibrary(m_embeddedFont.m_szAppDir))
        std::exit(KX_EXIT_NO_READER_LIB);
    if (VXRC_Init() == 0)
        std::exit(KX_EXIT_READER_INIT);

    CreateToolTips();
    AttachButtons();
    AttachLabels();
    m_lblReaderState.SetTextColor(kStatusTextColor);
    m_lblMessage.SetTextColor(kStatusTextColor);

    PlaceWindow();
    LayoutButtons(m_rcWindow);
    LayoutLabels(m_rcWindow);

    if (!m_embeddedFont.Load())
        AfxMessageBox(kTxtFontLoadFailed);
    SetupFonts();

    m_lblReaderState.SetText("");
    m_lblMessage.SetText("");

    StartReadThread();
    return TRUE;  // the focus goes to the first tab stop, the print button
}

void CKarovexDlg::CreateToolTips()
{
    m_toolTip.Create(this);
    const struct { int nID; const char* pszText; } tools[] = {
        {IDC_BTN_PRINT, kTxtTipPrint}, {IDC_BTN_SAVE, kTxtTipSave},
        {IDC_BTN_QUERY, kTxtTipQuery}, {IDC_BTN_EXIT, kTxtTipExit}};
    for (const auto& t : tools)
        m_toolTip.AddTool(GetDlgItem(t.nID), t.pszText);
    m_toolTip.SetDelayTime(kToolTipDelayMs);
    m_toolTip.Activate(TRUE);
}

void CKarovexDlg::AttachButtons()
{
    // Normal, selected, focus (shown while hovering), disabled.
    const struct { CZevBitmapButton* pButton; int nID; UINT nNormal; UINT nHover; } buttons[] = {
        {&m_btnPrint, IDC_BTN_PRINT, IDB_PRINT, IDB_PRINT_HOVER},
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
    const struct { CTransparentStatic* pLabel; int nID; } labels[] = {
        {&m_lblReaderState, IDC_READER_STATE}, {&m_lblMessage, IDC_MESSAGE},
        {&m_lblName, IDC_NAME},                {&m_lblSex, IDC_SEX},
        {&m_lblNation, IDC_NATION},            {&m_lblBirthYear, IDC_BIRTH_YEAR},
        {&m_lblBirthMonth, IDC_BIRTH_MONTH},   {&m_lblBirthDay, IDC_BIRTH_DAY},
        {&m_lblAddress, IDC_ADDRESS},          {&m_lblIdNumber, IDC_ID_NUMBER},
        {&m_lblValidity, IDC_VALIDITY},        {&m_lblIssuer, IDC_ISSUER},
        {&m_lblPhoto, IDC_PHOTO}};
    for (const auto& l : labels)
        l.pLabel->SubclassDlgItem(l.nID, this);
}

void CKarovexDlg::StartReadThread()
{
    m_pReadThread = AfxBeginThread(&CKarovexDlg::ReadCardThreadProc, this, THREAD_PRIORITY_NORMAL, 0, 0, nullptr);
    if (!m_pReadThread)
    {
        AfxMessageBox(kTxtWorkerFailed);
        std::exit(KX_EXIT_NO_WORKER);
    }
}

bool CKarovexDlg::StopReadThread()
{
    m_bStopThread = 1;
    return !m_pReadThread || m_pReadThread->WaitForEnd(kWorkerStopWaitMs);
}

BOOL CKarovexDlg::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_MOUSEMOVE)
        m_toolTip.RelayEvent(pMsg);
    return CDialogEx::PreTranslateMessage(pMsg);
}

void CKarovexDlg::OnBnClickedOk()
{
    // The worker writes into this dialog's labels: it must be gone before
    // they are. If it cannot be stopped, end here rather than tear down
    // state it still uses.
    if (!StopReadThread())
        std::exit(KX_EXIT_OK);
    CDialogEx::OnOK();
}

void CKarovexDlg::OnBnClickedCancel()
{
    if (!StopReadThread())
        std::exit(KX_EXIT_OK);
    CDialogEx::OnCancel();
}

void CKarovexDlg::OnBnClickedQuery()
{
    // Record query is not offered yet: the button has its images and tooltip only.
}

void CKarovexDlg::OnBnClickedExit()
{
    if (::MessageBoxA(m_hWnd, kTxtExitQuestion, kTxtExitCaption, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    StopReadThread();  // goes on after the wait even if the worker has not ended
    VXRC_Unit();
    std::exit(KX_EXIT_OK);
}
