/*
 * Runs a test body inside a real modal dialog and reads back what the windows show. The
 * constructor renders the pattern once into a bitmap; painting and the answers to labels both copy
 * from it, so they agree pixel for pixel. OnInitDialog posts a message that starts the body, and
 * the body usually calls Show, which pumps messages until a paint is counted. The image helpers
 * share one pixel layout, 32-bit rows from the top down.
 */
#include "pattern_dialog.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{

constexpr UINT WM_RUN_BODY = WM_APP + 1;
constexpr int kCell = 8;

int RectWidth(const RECT& rc)
{
    return rc.right - rc.left;
}

int RectHeight(const RECT& rc)
{
    return rc.bottom - rc.top;
}

}  // namespace

COLORREF PatternAt(int x, int y)
{
    // Integer division gives one colour to each 8 x 8 cell. Red and green stay in 40..200 and blue
    // is even, in 40..198. Point (8, 0) has cx 1 and cy 0, so its colour is RGB(77, 53, 54).
    const int cx = x / kCell;
    const int cy = y / kCell;
    return RGB(40 + (cx * 37 + cy * 11) % 161, 40 + (cx * 13 + cy * 41) % 161, 40 + 2 * ((cx * 7 + cy * 29) % 80));
}

BEGIN_MESSAGE_MAP(CPatternDlg, CDialogEx)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_CTLCOLOR()
    ON_MESSAGE(WM_RUN_BODY, &CPatternDlg::OnRunBody)
    ON_MESSAGE(WM_KX_DRAW_BENEATH, &CPatternDlg::OnDrawBeneath)
END_MESSAGE_MAP()

CPatternDlg::CPatternDlg(std::function<void(CPatternDlg&)> body)
    : CDialogEx(IDD_CTL_TEST), m_body(std::move(body)),
      m_bmpPattern(MakeImage(RectWidth(kRcDialog), RectHeight(kRcDialog), &PatternAt)),
      // Crisp text: every text pixel has exactly the text colour.
      m_fontLabel(::CreateFontA(-20, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY, DEFAULT_PITCH, "Tahoma"))
{
}

BOOL CPatternDlg::OnInitDialog()
{
    // The body is posted, not called, so that it runs from a message loop after this handler has
    // returned and the controls are in place.
    CDialogEx::OnInitDialog();
    Layout();
    ::PostMessageA(m_hWnd, WM_RUN_BODY, 0, 0);
    return TRUE;
}

void CPatternDlg::Layout()
{
    ::SetWindowPos(m_hWnd, nullptr, kRcDialog.left, kRcDialog.top, RectWidth(kRcDialog), RectHeight(kRcDialog),
                   SWP_NOZORDER | SWP_NOACTIVATE);
    const struct
    {
        int nID;
        RECT rc;
    } controls[] = {{IDC_T_STATUS, kRcStatus},
                    {IDC_T_HOLDER, kRcHolder},
                    {IDC_T_PHOTO, kRcPhoto},
                    {IDC_T_HOVER, kRcHover},
                    {IDC_T_PLAIN, kRcPlain}};
    for (const auto& c : controls)
    {
        // The controls only borrow the font, which m_fontLabel must keep alive while they use it.
        const HWND hCtl = GetDlgItem(c.nID);
        ::MoveWindow(hCtl, c.rc.left, c.rc.top, RectWidth(c.rc), RectHeight(c.rc), FALSE);
        ::SendMessageA(hCtl, WM_SETFONT, reinterpret_cast<WPARAM>(m_fontLabel.GetSafeHandle()), FALSE);
    }
}

void CPatternDlg::Show()
{
    ::ShowWindow(m_hWnd, SW_SHOW);
    // The count is never reset, so a later Show does not wait for a new paint. After the default
    // 3000 ms it goes on even without one.
    PumpUntil([this] { return m_nPaints > 0; });
    Pump(50);  // the children paint after their parent
}

void CPatternDlg::OnPaint()
{
    ++m_nPaints;
    {
        // A client DC is not clipped to the update region, so each paint covers the whole area.
        // The block ends before the children are told: a bitmap can be selected into only one DC
        // at a time, and OnDrawBeneath needs this one if a child asks back.
        CClientDC dc(m_hWnd);
        CDC memDC;
        memDC.CreateCompatibleDC(dc);
        CSelectGuard select(memDC, m_bmpPattern.GetSafeHandle());
        dc.BitBlt(0, 0, RectWidth(kRcDialog), RectHeight(kRcDialog), memDC, 0, 0, SRCCOPY);
    }
    for (HWND hChild = ::GetWindow(m_hWnd, GW_CHILD); hChild; hChild = ::GetWindow(hChild, GW_HWNDNEXT))
        if (!::SendMessageA(hChild, WM_KX_PARENT_DREW, 0, 0))
            ::InvalidateRect(hChild, nullptr, FALSE);
    if (m_onPaint)
        m_onPaint(*this);
    CDialogEx::OnPaint();
}

// The paint covers the whole client area, as the main window's does: the
// dialog's own erase would paint over it.
BOOL CPatternDlg::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

// A label erasing: the pattern beneath it, from the kept picture, as the
// main window answers.
LRESULT CPatternDlg::OnDrawBeneath(WPARAM wParam, LPARAM lParam)
{
    ++m_nDrawBeneath;
    // The rectangle is in dialog client coordinates, while the copy lands at the origin of the
    // caller's DC. For kRcStatus, 320 x 32 pixels go from (16, 16) to (0, 0).
    const RECT& rc = *reinterpret_cast<const RECT*>(lParam);
    CDC memDC;
    memDC.CreateCompatibleDC(reinterpret_cast<HDC>(wParam));
    CSelectGuard select(memDC, m_bmpPattern.GetSafeHandle());
    return ::BitBlt(reinterpret_cast<HDC>(wParam), 0, 0, rc.right - rc.left, rc.bottom - rc.top, memDC, rc.left, rc.top,
                    SRCCOPY);
}

HBRUSH CPatternDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    // The base goes first, so the mode and colour set below win over whatever it set. The null
    // brush fills nothing, which leaves the pattern visible behind the text; as a stock object it
    // needs no deleting.
    const HBRUSH hbr = CDialogEx::OnCtlColor(pDC, pWnd, nCtlColor);
    const int nID = pWnd ? pWnd->GetDlgCtrlID() : 0;
    if (nID < 1013 || nID > 1022)
        return hbr;
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(RGB(0, 0, 0));
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

LRESULT CPatternDlg::OnRunBody(WPARAM, LPARAM)
{
    // The body runs to its end inside this handler, so messages it posts wait until it pumps or
    // returns.
    m_body(*this);
    EndDialog(IDOK);
    return 0;
}

void Pump(DWORD ms)
{
    // The condition never holds, so only the time limit ends the wait.
    PumpUntil([] { return false; }, ms);
}

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs)
{
    const DWORD start = ::GetTickCount();
    for (;;)
    {
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        // Checked after the queue is drained, and at least once even with a limit of 0. The wait
        // below lasts at most 5 ms, so a condition that changes without a message is noticed too.
        if (done())
            return true;
        // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
        if (::GetTickCount() - start >= timeoutMs)
            return done();
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
}

CPixels::CPixels(HWND hWnd, const RECT& rc)
    : m_cx(RectWidth(rc)), m_cy(RectHeight(rc)), m_bits(static_cast<size_t>(m_cx) * m_cy)
{
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), m_cx, -m_cy, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* pBits = nullptr;
    const CGdiObject copy(::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &pBits, nullptr, 0));
    CClientDC dcSource(hWnd);  // hWnd null: the screen
    CDC memDC;
    // On failure the picture keeps its size, with every pixel zero, which reads as black.
    if (!pBits || !memDC.CreateCompatibleDC(dcSource))
        return;
    {
        CSelectGuard select(memDC, copy.GetSafeHandle());
        memDC.BitBlt(0, 0, m_cx, m_cy, dcSource, rc.left, rc.top, SRCCOPY);
    }
    ::GdiFlush();
    // GDI may batch its drawing, so the flush must come before the bits are read directly. They
    // belong to copy, hence the copy into m_bits.
    const auto* pSource = static_cast<const DWORD*>(pBits);
    m_bits.assign(pSource, pSource + m_bits.size());
}

COLORREF CPixels::At(int x, int y) const
{
    // No range check: x must be in 0..m_cx-1 and y in 0..m_cy-1. A COLORREF holds red in its low
    // byte, so 0x00112233 becomes 0x00332211.
    const DWORD p = m_bits[static_cast<size_t>(y) * m_cx + x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

bool CPixels::SaveBmp(const char* pszPath) const
{
    BITMAPINFOHEADER bih{sizeof bih, m_cx, -m_cy, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    // Rows of 32-bit pixels need no padding. A 96 x 120 picture has 46080 bytes of pixels after 54
    // bytes of headers.
    const DWORD cbBits = static_cast<DWORD>(m_bits.size() * sizeof(DWORD));
    BITMAPFILEHEADER bfh{0x4D42, static_cast<DWORD>(sizeof bfh + sizeof bih) + cbBits, 0, 0,
                         static_cast<DWORD>(sizeof bfh + sizeof bih)};
    FILE* f = std::fopen(pszPath, "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(&bfh, sizeof bfh, 1, f) == 1 && std::fwrite(&bih, sizeof bih, 1, f) == 1 &&
                    std::fwrite(m_bits.data(), cbBits, 1, f) == 1;
    // Closing comes first in the expression, so the file is closed even after a failed write, and
    // an error while closing also gives false.
    return std::fclose(f) == 0 && ok;
}

namespace
{

BITMAPINFO TopDown32(int cx, int cy)
{
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), cx, -cy, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    return bi;
}

void PutPixels(DWORD* p, int cx, int cy, const std::function<COLORREF(int, int)>& colour)
{
    // Fills cx * cy consecutive values, so the buffer must have no gaps between rows.
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x)
        {
            const COLORREF c = colour(x, y);
            *p++ = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
        }
}

}  // namespace

HBITMAP MakeImage(int cx, int cy, const std::function<COLORREF(int, int)>& colour)
{
    const BITMAPINFO bi = TopDown32(cx, cy);
    void* pBits = nullptr;
    const HBITMAP hbm = ::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    if (hbm)
        PutPixels(static_cast<DWORD*>(pBits), cx, cy, colour);
    return hbm;
}

bool MakeImage(CBitmap& bitmap, int cx, int cy, const std::function<COLORREF(int, int)>& colour)
{
    CClientDC dcScreen(nullptr);
    // Made from the screen's DC, because a fresh memory DC would give a monochrome bitmap.
    if (!bitmap.CreateCompatibleBitmap(dcScreen, cx, cy))
        return false;
    std::vector<DWORD> pixels(static_cast<size_t>(cx) * cy);
    PutPixels(pixels.data(), cx, cy, colour);
    const BITMAPINFO bi = TopDown32(cx, cy);
    // SetDIBits returns the number of rows it set, so a partial copy counts as failure.
    return ::SetDIBits(dcScreen, static_cast<HBITMAP>(bitmap.GetSafeHandle()), 0, cy, pixels.data(), &bi,
                       DIB_RGB_COLORS) == cy;
}

void SaveShot(HWND hWnd, const char* pszName)
{
    const char* pszDir = std::getenv("KX_SHOT_DIR");
    if (!pszDir)
        return;
    RECT rc;
    ::GetWindowRect(hWnd, &rc);
    // Reads the screen, so a window lying on top appears in the picture. The directory must exist,
    // and a failed save is not reported.
    CPixels(nullptr, rc).SaveBmp((std::string(pszDir) + "\\" + pszName + ".bmp").c_str());
}
