// A static text label drawn straight over whatever its parent painted
// beneath it. It can be rewritten any number of times without traces of
// earlier text: at its first sound erase it keeps a snapshot of the parent's
// pixels beneath it, and every later erase puts that snapshot back.
//
// Relies on a parent that paints its background under its children too
// (no WS_CLIPCHILDREN).
#pragma once

#include "framework/afxwin.h"

class CTransparentStatic : public CStatic
{
public:
    CTransparentStatic() = default;
    ~CTransparentStatic() override = default;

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

protected:
    void PreSubclassWindow() override;
    LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

    CBitmap m_bmpBackground;  // the parent's pixels beneath the label
    CFont m_font;             // empty unless SetTextFont was called
    COLORREF m_crText = RGB(0, 0, 0);

private:
    RECT GetRectInParent() const;
    bool ParentHasPaintedBeneath() const;
    bool TakeSnapshotIfSound();
    void TakeSnapshot();
    void RestoreSnapshot(CDC* pDC);
};
