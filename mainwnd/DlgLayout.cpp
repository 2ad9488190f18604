// The main window's size, place and control positions, from the screen.
// The arithmetic is in core/layout; this applies it to the windows.
#include "core/layout.h"
#include "mainwnd/KarovexDlg.h"

namespace
{

KxRect ToKxRect(const RECT& rc)
{
    return {rc.left, rc.top, rc.right, rc.bottom};
}

void Place(HWND hWnd, const KxPlacement& p)
{
    ::MoveWindow(hWnd, p.x, p.y, p.cx, p.cy, TRUE);
}

// The holder fields and the photo on the design grid, in the order placed.
const struct
{
    int nID;
    KxGridRect grid;
} kLabelGrid[] = {
    {IDC_NAME, {198, 346, 200, 44}},      {IDC_SEX, {198, 397, 50, 44}},        {IDC_BIRTH_YEAR, {198, 441, 70, 34}},
    {IDC_ADDRESS, {198, 490, 280, 117}},  {IDC_NATION, {327, 397, 140, 44}},    {IDC_BIRTH_MONTH, {305, 441, 39, 34}},
    {IDC_BIRTH_DAY, {365, 441, 40, 34}},  {IDC_ID_NUMBER, {305, 614, 400, 30}}, {IDC_ISSUER, {1004, 567, 287, 35}},
    {IDC_VALIDITY, {1004, 618, 287, 35}}, {IDC_PHOTO, {491, 350, 186, 229}},
};

}  // namespace

void CKarovexDlg::PlaceWindow()
{
    RECT rcWork{};
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &rcWork, 0);
    // Fitted before anything is sized: the fonts take m_dScale too.
    m_dScale = FitScaleToWorkArea(ScreenScale(::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)),
                                  ToKxRect(rcWork));
    {
        HDC hScreen = ::GetDC(nullptr);
        m_dDpiScale = DpiScale(::GetDeviceCaps(hScreen, LOGPIXELSX));
        ::ReleaseDC(nullptr, hScreen);
    }
    const KxRect rc = PlaceMainWindow(m_dScale, ToKxRect(rcWork));
    m_rcWindow = {rc.left, rc.top, rc.right, rc.bottom};
    MoveWindow(rc.left, rc.top, rc.Width(), rc.Height(), TRUE);
}

BOOL CKarovexDlg::LayoutButtons(RECT rect)
{
    const auto buttons = LayoutButtonPlacements(ToKxRect(rect));
    const int ids[] = {IDC_BTN_PRINT, IDC_BTN_SAVE, IDC_BTN_QUERY, IDC_BTN_EXIT};
    for (size_t i = 0; i < buttons.size(); ++i)
        Place(GetDlgItem(ids[i]), buttons[i]);
    return TRUE;
}

BOOL CKarovexDlg::LayoutLabels(RECT rect)
{
    const auto status = LayoutStatusPlacements(ToKxRect(rect));
    Place(m_lblReaderState, status[0]);
    Place(m_lblMessage, status[1]);
    for (const auto& label : kLabelGrid)
        PlaceControl(label.nID, label.grid, rect);
    return TRUE;
}

void CKarovexDlg::PlaceControl(int nID, const KxGridRect& grid, const RECT& rect)
{
    Place(GetDlgItem(nID), PlaceOnGrid(grid, ToKxRect(rect)));
}
