#include "controls/TransparentStatic.h"

#include <string>

BEGIN_MESSAGE_MAP(CTransparentStatic, CStatic)
    ON_MESSAGE(WM_SETTEXT, &CTransparentStatic::OnSetText)
    ON_MESSAGE(WM_TIMER, &CTransparentStatic::OnTimer)
    ON_MESSAGE(WM_KX_PARENT_DREW, &CTransparentStatic::OnParentDrew)
    ON_WM_PAINT()
    ON_WM_CTLCOLOR_REFLECT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

namespace
{

constexpr UINT_PTR kBlankTimer = 0x4B42;

// Spaces only: a status line is blanked so before each new text.
bool IsBlank(const char* psz)
{
    if (*psz != ' ')
        return false;
    while (*psz == ' ')
        ++psz;
    return *psz == '\0';
}

// Whether the label already shows pszText.
bool ShowsText(HWND hWnd, const char* pszText)
{
    const int cch = ::GetWindowTextLengthA(hWnd);
    if (cch != static_cast<int>(::lstrlenA(pszText)))
        return false;
    std::string shown(static_cast<size_t>(cch) + 1, '\0');
    ::GetWindowTextA(hWnd, shown.data(), cch + 1);
    return ::lstrcmpA(shown.c_str(), pszText) == 0;
}

}  // namespace

CTransparentStatic& CTransparentStatic::SetText(const CString& strText)
{
    if (IsWindow())
        SetWindowText(strText);
    return *this;
}

CTransparentStatic& CTransparentStatic::SetTextFont(int nSize, const CString& strFaceName)
{
    // The static never keeps the font just deleted: a font that cannot be
    // made is handed over as null, the system font.
    m_font.CreatePointFont(7 * nSize, strFaceName);
    if (IsWindow())
        SetFont(&m_font, FALSE);
    Refresh();
    return *this;
}

void CTransparentStatic::PreSubclassWindow()
{
    CStatic::PreSubclassWindow();
    if (m_font.GetSafeHandle())
        SetFont(&m_font, FALSE);  // set before the label had its window
}

CTransparentStatic& CTransparentStatic::SetTextColor(COLORREF crText)
{
    m_crText = crText;
    Refresh();
    return *this;
}

void CTransparentStatic::Refresh()
{
    if (!IsWindow())
        return;  // a null window would mean the whole desktop below
    RECT rc = GetRectInParent();
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    const HWND hParent = GetParent();
    ::InvalidateRect(hParent, &rc, TRUE);
    ::UpdateWindow(hParent);
}

LRESULT CTransparentStatic::OnSetText(WPARAM, LPARAM lParam)
{
    const char* pszText = lParam ? reinterpret_cast<const char*>(lParam) : "";
    // The same text again shows the same pixels: nothing to do.
    if (ShowsText(m_hWnd, pszText))
        return TRUE;
    // The text only: the static's own handler would draw it at once over
    // the old one, while every paint of ours begins with the erase.
    const LRESULT lResult = ::DefWindowProcA(m_hWnd, WM_SETTEXT, 0, lParam);
    if (IsBlank(pszText))
    {
        // Blanked before a text: painted only if no text follows. The next
        // text comes from another thread, which may be descheduled a moment
        // between its writes, so the label gives it time.
        m_bBlankPending = true;
        ::SetTimer(m_hWnd, kBlankTimer, m_nBlankWaitMs, nullptr);
        return lResult;
    }
    const bool bOnScreen = m_bBlankPending && m_strOnScreen == pszText;
    ForgetBlank();
    if (!bOnScreen)
    {
        InvalidateRect(nullptr, TRUE);
        UpdateWindow();
    }
    return lResult;
}

// A blank that no text followed.
LRESULT CTransparentStatic::OnTimer(WPARAM wParam, LPARAM)
{
    if (wParam != kBlankTimer)
        return Default();
    ::KillTimer(m_hWnd, kBlankTimer);
    if (m_bBlankPending)
        InvalidateRect(nullptr, TRUE);
    return 0;
}

// The parent's picture beneath the label is on the screen now: a label with
// text draws only the text again, with no erase; for one without, the
// picture is all it shows, and a blank waiting for its text is shown.
LRESULT CTransparentStatic::OnParentDrew(WPARAM, LPARAM)
{
    const std::string text = WindowText();
    ::ValidateRect(m_hWnd, nullptr);
    if (!text.empty() && !IsBlank(text.c_str()))
        return ::InvalidateRect(m_hWnd, nullptr, FALSE);
    m_strOnScreen = text;
    ForgetBlank();
    return TRUE;
}

// What is painted is the window text: remembered, so that a blank and the
// same text again need no paint.
void CTransparentStatic::OnPaint()
{
    m_strOnScreen = WindowText();
    ForgetBlank();
    Default();
}

// No blank waits any more: it was followed by a text, or is on the screen.
void CTransparentStatic::ForgetBlank()
{
    if (m_bBlankPending)
        ::KillTimer(m_hWnd, kBlankTimer);
    m_bBlankPending = false;
}

HBRUSH CTransparentStatic::CtlColor(CDC* pDC, UINT)
{
    pDC->SetTextColor(m_crText);
    pDC->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

BOOL CTransparentStatic::OnEraseBkgnd(CDC* pDC)
{
    // The parent draws what lies beneath from the picture it keeps; one that
    // keeps none leaves its own painting showing through.
    RECT rc = GetRectInParent();
    const HWND hParent = GetParent();
    if (hParent)
        ::SendMessageA(hParent, WM_KX_DRAW_BENEATH, reinterpret_cast<WPARAM>(pDC->GetSafeHdc()),
                       reinterpret_cast<LPARAM>(&rc));
    return TRUE;
}

std::string CTransparentStatic::WindowText() const
{
    const int cch = ::GetWindowTextLengthA(m_hWnd);
    std::string text(static_cast<size_t>(cch) + 1, '\0');
    text.resize(static_cast<size_t>(::GetWindowTextA(m_hWnd, text.data(), cch + 1)));
    return text;
}

RECT CTransparentStatic::GetRectInParent() const
{
    RECT rc;
    GetWindowRect(&rc);
    // Two points: a right-to-left parent gets left and right swapped back.
    ::MapWindowPoints(nullptr, GetParent(), reinterpret_cast<LPPOINT>(&rc), 2);
    return rc;
}
