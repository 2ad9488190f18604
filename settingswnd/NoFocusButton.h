// A push button that answers a click without taking the focus, for a
// window that must leave the focus (and the active window) where it is: a
// standard button takes the focus on the mouse press, and with it the
// activation of its window. Until armed it takes no press and no key, so
// that a click meant for what was under it before it appeared (one a page
// lured the operator into) answers nothing: give it WS_DISABLED in the
// template, and it looks inactive until then too.
#pragma once

#include "framework/afxwin.h"

class CNoFocusButton : public CWnd
{
public:
    // From now on a press that begins on it counts; one that began earlier
    // is ignored when it ends.
    void Arm();
    bool IsArmed() const { return m_bArmed; }

protected:
    // Each window subclassed starts unarmed (the object may serve one
    // question after another).
    void PreSubclassWindow() override;
    LRESULT OnLButtonDown(WPARAM wParam, LPARAM lParam);
    LRESULT OnMouseMove(WPARAM wParam, LPARAM lParam);
    LRESULT OnLButtonUp(WPARAM wParam, LPARAM lParam);
    LRESULT OnCaptureChanged(WPARAM wParam, LPARAM lParam);
    LRESULT OnKeyDown(WPARAM wParam, LPARAM lParam);
    LRESULT OnKeyUp(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    bool IsInside(LPARAM lParam) const;
    void Clicked();
    bool m_bArmed = false;
    bool m_bPressed = false;     // pressed here with the mouse, armed, and not yet released
    bool m_bKeyPressed = false;  // Space pressed while armed and not yet released
};
