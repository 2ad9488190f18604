#include "controls/TransparentStatic.h"

#include <string>

BEGIN_MESSAGE_MAP(CTransparentStatic, CStatic)
    ON_MESSAGE(WM_SETTEXT, &CTransparentStatic::OnSetText)
    ON_WM_CTLCOLOR_REFLECT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

namespace
{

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
    const LRESULT lResult = Default();
    InvalidateRect(nullptr, TRUE);
    // A blank goes on screen with the paint of the text that follows it (or
    // with the next paint, should none follow); a text goes on at once.
    if (!IsBlank(pszText))
        UpdateWindow();
    return lResult;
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

RECT CTransparentStatic::GetRectInParent() const
{
    RECT rc;
    GetWindowRect(&rc);
    // Two points: a right-to-left parent gets left and right swapped back.
    ::MapWindowPoints(nullptr, GetParent(), reinterpret_cast<LPPOINT>(&rc), 2);
    return rc;
}
