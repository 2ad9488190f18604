#include "controls/TransparentStatic.h"

#include <algorithm>
#include <string>
#include <vector>

BEGIN_MESSAGE_MAP(CTransparentStatic, CStatic)
    ON_MESSAGE(WM_SETTEXT, &CTransparentStatic::OnSetText)
    ON_MESSAGE(WM_KX_PARENT_DREW, &CTransparentStatic::OnParentDrew)
    ON_WM_PAINT()
    ON_WM_CTLCOLOR_REFLECT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

namespace
{

// One timer on the parent, for every label of it whose blank waits.
constexpr UINT_PTR kBlankTimer = 0x4B42;

// The labels whose blank waits for its text. Touched only on the thread
// that owns the labels (their messages, the timer, their destruction).
std::vector<CTransparentStatic*> g_waiting;

// Spaces only: a status line is blanked so before each new text.
bool IsBlank(const char* psz)
{
    if (*psz != ' ')
        return false;
    while (*psz == ' ')
        ++psz;
    return *psz == '\0';
}

}  // namespace

CTransparentStatic::~CTransparentStatic()
{
    ForgetBlank();
}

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
    m_strText = WindowText();  // the template's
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
    if (m_strText == pszText)
        return TRUE;
    // The text only: the static's own handler would draw it at once over
    // the old one, while every paint of ours begins with the erase.
    const LRESULT lResult = ::DefWindowProcA(m_hWnd, WM_SETTEXT, 0, lParam);
    m_strText = pszText;
    if (IsBlank(pszText))
    {
        // Blanked before a text: painted only if no text follows. The next
        // text may come in a later message (a holder field's writer is
        // another thread, descheduled a moment between its writes), so the
        // label gives it time.
        WaitForText();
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

// A poll blanks both status lines before it writes them: the first blank
// arms the parent's one timer, the last text that follows disarms it.
void CTransparentStatic::WaitForText()
{
    if (m_bBlankPending)
        return;
    m_hWaitParent = GetParent();
    const bool bArmed = std::any_of(g_waiting.begin(), g_waiting.end(),
                                    [&](const CTransparentStatic* p) { return p->m_hWaitParent == m_hWaitParent; });
    m_bBlankPending = true;
    g_waiting.push_back(this);
    if (!bArmed)
        ::SetTimer(m_hWaitParent, kBlankTimer, m_nBlankWaitMs, &CTransparentStatic::OnBlankWaitEnded);
}

// No blank of this label waits any more: it was followed by a text, or is
// on the screen, or the label goes.
void CTransparentStatic::ForgetBlank()
{
    if (!m_bBlankPending)
        return;
    m_bBlankPending = false;
    g_waiting.erase(std::remove(g_waiting.begin(), g_waiting.end(), this), g_waiting.end());
    const bool bOthersWait = std::any_of(g_waiting.begin(), g_waiting.end(), [&](const CTransparentStatic* p) {
        return p->m_hWaitParent == m_hWaitParent;
    });
    if (!bOthersWait)
        ::KillTimer(m_hWaitParent, kBlankTimer);
}

// The blanks that no text followed: each is painted on its own.
void CALLBACK CTransparentStatic::OnBlankWaitEnded(HWND hParent, UINT, UINT_PTR nIDEvent, DWORD)
{
    ::KillTimer(hParent, nIDEvent);
    std::vector<CTransparentStatic*> ended;
    for (CTransparentStatic* p : g_waiting)
        if (p->m_hWaitParent == hParent)
            ended.push_back(p);
    for (CTransparentStatic* p : ended)
    {
        p->ForgetBlank();
        if (p->IsWindow())  // a null window would mean the whole desktop
            p->InvalidateRect(nullptr, TRUE);
    }
}

// The parent's picture beneath the label is on the screen now: a label with
// text draws only the text again, with no erase; for one without, the
// picture is all it shows, and a blank waiting for its text is shown.
LRESULT CTransparentStatic::OnParentDrew(WPARAM, LPARAM)
{
    ::ValidateRect(m_hWnd, nullptr);
    if (!m_strText.empty() && !IsBlank(m_strText.c_str()))
        return ::InvalidateRect(m_hWnd, nullptr, FALSE);
    m_strOnScreen = m_strText;
    ForgetBlank();
    return TRUE;
}

// What is painted is the window text: remembered, so that a blank and the
// same text again need no paint.
void CTransparentStatic::OnPaint()
{
    m_strOnScreen = m_strText;
    ForgetBlank();
    Default();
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
