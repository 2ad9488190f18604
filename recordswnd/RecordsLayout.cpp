// The records window's texts, columns, size and layout. Sizes are in pixels
// at 96 DPI, scaled to the screen's.
#include <algorithm>

#include "core/texts.h"
#include "recordswnd/RecordsDlg.h"

namespace
{

constexpr int kMargin = 8;
constexpr int kGap = 6;
constexpr int kRowHeight = 24;
constexpr int kButtonHeight = 28;
constexpr int kLabelWidth = 44;
constexpr int kSearchWidth = 220;
constexpr int kPeriodWidth = 110;
// One width per column, in the order of kTxtRecColumns; CreateColumns walks both with the same
// index.
constexpr int kColumnWidths[] = {160, 110, 50, 100, 150};
// Left to right as seen on screen, and paired by index with kButtonWidths: a button added here
// needs a width there and a higher start in Layout's loop.
constexpr int kButtons[] = {IDC_REC_PRINT, IDC_REC_OPEN_FOLDER, IDC_REC_EXPORT, IDC_REC_DELETE, IDCANCEL};
constexpr int kButtonWidths[] = {76, 100, 76, 76, 76};
constexpr SIZE kDefaultSize = {1000, 640};
constexpr SIZE kMinimumSize = {720, 420};

}  // namespace

// MulDiv rounds to the nearest pixel: 6 at 120 DPI is 7.5 and gives 8. Until CreateColumns has
// read the screen's DPI, m_nDpi is 96 and sizes come back unscaled.
int CRecordsDlg::Scaled(int nPixels) const
{
    return ::MulDiv(nPixels, m_nDpi, 96);
}

void CRecordsDlg::SetTexts()
{
    SetWindowText(kTxtRecTitle);
    const struct
    {
        int nID;
        const char* pszText;
    } texts[] = {{IDC_REC_SEARCH_LABEL, kTxtRecSearch},
                 {IDC_REC_PERIOD_LABEL, kTxtRecPeriod},
                 {IDC_REC_PRINT, kTxtRecPrint},
                 {IDC_REC_OPEN_FOLDER, kTxtRecOpenFolder},
                 {IDC_REC_EXPORT, kTxtRecExport},
                 {IDC_REC_DELETE, kTxtRecDelete},
                 {IDCANCEL, kTxtRecClose}};
    for (const auto& t : texts)
        ::SetDlgItemTextA(m_hWnd, t.nID, t.pszText);
    // The position in the box is what Refilter uses as an index into kPeriods, so both lists must
    // keep the same order.
    for (const char* pszPeriod : kTxtRecPeriods)
        ::SendDlgItemMessageA(m_hWnd, IDC_REC_PERIOD, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(pszPeriod));
    ::SendDlgItemMessageA(m_hWnd, IDC_REC_SEARCH, EM_SETLIMITTEXT, 200, 0);
}

// Has to run before PlaceWindow, which scales the window by the DPI read here. The column index
// also selects the text in CellOf and the sort key in OnColumnClick, so the order of columns is
// fixed by them.
void CRecordsDlg::CreateColumns()
{
    const HDC hDC = ::GetDC(m_hWnd);
    m_nDpi = hDC ? ::GetDeviceCaps(hDC, LOGPIXELSX) : 96;
    if (hDC)
        ::ReleaseDC(m_hWnd, hDC);
    for (int i = 0; i < 5; ++i)
        m_list.InsertColumn(i, kTxtRecColumns[i], Scaled(kColumnWidths[i]));
    m_list.SetSortArrow(static_cast<int>(m_sortColumn), m_bSortAscending);
}

// Centred on the main window's screen, never larger than its work area.
void CRecordsDlg::PlaceWindow()
{
    MONITORINFO info{};
    // GetMonitorInfo fails unless the size is filled in first.
    info.cbSize = sizeof info;
    const HWND hOwner = ::GetWindow(m_hWnd, GW_OWNER);
    ::GetMonitorInfoA(::MonitorFromWindow(hOwner ? hOwner : m_hWnd, MONITOR_DEFAULTTONEAREST), &info);
    const RECT& wa = info.rcWork;
    const int cx = std::min<int>(Scaled(kDefaultSize.cx), wa.right - wa.left);
    const int cy = std::min<int>(Scaled(kDefaultSize.cy), wa.bottom - wa.top);
    // The work area's own origin is added because it is not 0,0 on a second screen. In a 1920x1040
    // area at 96 DPI the window lands 460 from the left and 200 from the top.
    MoveWindow(wa.left + (wa.right - wa.left - cx) / 2, wa.top + (wa.bottom - wa.top - cy) / 2, cx, cy);
}

void CRecordsDlg::OnGetMinMaxInfo(MINMAXINFO* pInfo)
{
    pInfo->ptMinTrackSize.x = Scaled(kMinimumSize.cx);
    pInfo->ptMinTrackSize.y = Scaled(kMinimumSize.cy);
}

void CRecordsDlg::OnSize(UINT nType, int cx, int cy)
{
    // WM_SIZE can arrive before OnInitDialog has attached the list, and a minimized window has no
    // client area to lay out.
    if (nType != SIZE_MINIMIZED && m_list.m_hWnd)
        Layout(cx, cy);
}

// Search and period on top; the list, and the preview at the right taking
// two fifths; the count and notes at the bottom left, the buttons right.
void CRecordsDlg::Layout(int cx, int cy)
{
    const int m = Scaled(kMargin), gap = Scaled(kGap), row = Scaled(kRowHeight), btn = Scaled(kButtonHeight);
    // Twelve is the number of place calls below; the moves are collected and applied together by
    // EndDeferWindowPos.
    HDWP hdwp = ::BeginDeferWindowPos(12);
    auto place = [&](int nID, int x, int y, int w, int h) {
        // Each call may return a different handle, which the next must use, or null on failure,
        // after which the remaining calls do nothing.
        if (hdwp)
            hdwp = ::DeferWindowPos(hdwp, GetDlgItem(nID), nullptr, x, y, std::max(w, 0), std::max(h, 0),
                                    SWP_NOZORDER | SWP_NOACTIVATE);
    };
    int x = m;
    const int labelY = m + Scaled(4);
    place(IDC_REC_SEARCH_LABEL, x, labelY, Scaled(kLabelWidth), row - Scaled(4));
    x += Scaled(kLabelWidth);
    place(IDC_REC_SEARCH, x, m, Scaled(kSearchWidth), row);
    x += Scaled(kSearchWidth) + 2 * gap;
    place(IDC_REC_PERIOD_LABEL, x, labelY, Scaled(kLabelWidth), row - Scaled(4));
    x += Scaled(kLabelWidth);
    // For a combo box the height includes the dropped-down list, hence far more than a row.
    place(IDC_REC_PERIOD, x, m, Scaled(kPeriodWidth), Scaled(200));

    const int top = m + row + gap, bottom = cy - m - btn - gap;
    // The list takes what the rounded-down preview leaves, so no pixel is lost: with cx = 1000 at
    // 96 DPI, 978 splits into 391 and 587.
    const int previewWidth = (cx - 2 * m - gap) * 2 / 5;
    const int listWidth = cx - 2 * m - gap - previewWidth;
    place(IDC_REC_LIST, m, top, listWidth, bottom - top);
    place(IDC_REC_PREVIEW, m + listWidth + gap, top, previewWidth, bottom - top);

    // Buttons are placed from the right edge inwards. Afterwards right is one gap short of the
    // leftmost button, which is where the notice has to end.
    int right = cx - m;
    for (int i = 4; i >= 0; --i)
    {
        const int w = Scaled(kButtonWidths[i]);
        place(kButtons[i], right - w, cy - m - btn, w, btn);
        right -= w + gap;
    }
    place(IDC_REC_NOTICE, m, cy - m - btn + (btn - Scaled(16)) / 2, right - m, Scaled(16));
    if (hdwp)
        ::EndDeferWindowPos(hdwp);
    ::InvalidateRect(GetDlgItem(IDC_REC_PREVIEW), nullptr, FALSE);
}
