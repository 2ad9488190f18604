// A static text label drawn straight over whatever its parent painted
// beneath it.
#pragma once

#include "framework/afxwin.h"

class CTransparentStatic : public CStatic
{
    DECLARE_DYNAMIC(CTransparentStatic)
public:
    CTransparentStatic() = default;

    // Sets the label's text; does nothing when the label has no window.
    virtual CTransparentStatic& SetText(const CString& strText);
    virtual CTransparentStatic& SetTextFont(int nSize, const CString& strFaceName);
    virtual CTransparentStatic& SetTextColor(COLORREF crText);

    void Refresh();

protected:
    HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

    CFont m_font;
    COLORREF m_crText = RGB(0, 0, 0);
};
