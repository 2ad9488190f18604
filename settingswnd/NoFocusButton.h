// A push button that answers a click without taking the focus, for a
// window that must leave the focus (and the active window) where it is: a
// standard button takes the focus on the mouse press, and with it the
// activation of its window.
#pragma once

#include "framework/afxwin.h"

class CNoFocusButton : public CWnd
{
protected:
    LRESULT OnLButtonDown(WPARAM wParam, LPARAM lParam);
    LRESULT OnMouseMove(WPARAM wParam, LPARAM lParam);
    LRESULT OnLButtonUp(WPARAM wParam, LPARAM lParam);
    LRESULT OnCaptureChanged(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    bool IsInside(LPARAM lParam) const;
    bool m_bPressed = false;  // pressed here and not yet released
};
