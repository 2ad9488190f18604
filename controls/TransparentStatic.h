// A static text label drawn straight over the picture its parent paints
// beneath it. It can be rewritten any number of times without traces of
// earlier text: every erase asks the parent to draw what lies beneath the
// label from the picture it keeps (WM_KX_DRAW_BENEATH).
//
// Relies on a parent that paints its background under its children too
// (no WS_CLIPCHILDREN).
#pragma once

#include <string>

#include "framework/afxwin.h"

// Sent by a label to its parent as it erases: wParam the label's context
// (origin at the label), lParam the label's RECT in the parent's client
// coordinates. A parent that keeps its picture draws what lies there and
// answers TRUE; with any other answer the label leaves its pixels as they
// are (the parent's own painting shows through).
#define WM_KX_DRAW_BENEATH (WM_APP + 0x100)
// Sent by the parent to a label it has just painted its picture over. The
// label needs no erase: one with text draws its text again, one with
// nothing to draw (no text, or spaces) takes the picture as its paint. It
// answers TRUE; any other answer (another control) asks the parent to
// invalidate the control, so that it draws itself again.
#define WM_KX_PARENT_DREW (WM_APP + 0x101)

class CTransparentStatic : public CStatic
{
public:
    CTransparentStatic() = default;
    ~CTransparentStatic() override;

    // Each returns the label itself, so that calls can be chained.
    // Sets the window text (a synchronous WM_SETTEXT, so callable from any
    // thread); does nothing when the label has no window.
    virtual CTransparentStatic& SetText(const CString& strText);
    // The label's own font: 0.7 * nSize points, given to the static as its
    // font (WM_SETFONT), now or when the label gets its window.
    virtual CTransparentStatic& SetTextFont(int nSize, const CString& strFaceName);
    virtual CTransparentStatic& SetTextColor(COLORREF crText);

    // Repaints the label, then the parent beneath it, at once.
    void Refresh();

    // How long a blank waits for the text that follows it before it is
    // painted on its own: by default far longer than a writer takes
    // between the two, far shorter than the eye notices. The labels of one
    // parent share one wait, begun by the first blank.
    static constexpr UINT kBlankWaitMs = 50;
    void SetBlankWait(UINT nMs) { m_nBlankWaitMs = nMs; }

protected:
    void PreSubclassWindow() override;
    LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    LRESULT OnParentDrew(WPARAM, LPARAM);
    void OnPaint();
    HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

    CFont m_font;  // empty unless SetTextFont was called
    COLORREF m_crText = RGB(0, 0, 0);

private:
    RECT GetRectInParent() const;
    std::string WindowText() const;
    void WaitForText();
    void ForgetBlank();
    static void CALLBACK OnBlankWaitEnded(HWND hParent, UINT, UINT_PTR nIDEvent, DWORD);

    // The window text as last set, kept here: a write compares with it
    // without asking the window, which under Wine is a round trip to the
    // server for each message through the subclass.
    std::string m_strText;
    std::string m_strOnScreen;     // the text the last paint drew
    bool m_bBlankPending = false;  // a blank is set but not painted yet
    HWND m_hWaitParent = nullptr;  // whose wait the pending blank is in
    UINT m_nBlankWaitMs = kBlankWaitMs;
};
