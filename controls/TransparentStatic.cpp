#include "controls/TransparentStatic.h"

IMPLEMENT_DYNAMIC(CTransparentStatic, CStatic)

BEGIN_MESSAGE_MAP(CTransparentStatic, CStatic)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

CTransparentStatic& CTransparentStatic::SetText(const CString& strText)
{
    if (::IsWindow(m_hWnd))
        SetWindowText(strText);
    return *this;
}

CTransparentStatic& CTransparentStatic::SetTextFont(int nSize, const CString& strFaceName)
{
    m_font.CreatePointFont(nSize * 7, strFaceName);
    Refresh();
    return *this;
}

CTransparentStatic& CTransparentStatic::SetTextColor(COLORREF crText)
{
    m_crText = crText;
    Refresh();
    return *this;
}

void CTransparentStatic::Refresh()
{
    if (!::IsWindow(m_hWnd))
        return;
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

HBRUSH CTransparentStatic::CtlColor(CDC* pDC, UINT)
{
    pDC->SetTextColor(m_crText);
    if (m_font.GetSafeHandle())
        ::SelectObject(*pDC, m_font.GetSafeHandle());
    pDC->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}
