#include "framework/afxwnd.h"

#include <windows.h>

#include <commctrl.h>

#include "framework/afxdlg.h"

namespace
{

// Our one subclass on a control; the reference data is the CWnd.
constexpr UINT_PTR kSubclassId = 0x4B58;  // "KX"

thread_local CWndMsgFrame* t_pCurrentFrame = nullptr;

// GetWindowSubclass has no import-library entry: older comctl32 exports it
// by ordinal (411) only, newer ones by name as well.
BOOL KxGetWindowSubclass(HWND hWnd, SUBCLASSPROC pfnSubclass, UINT_PTR uId, DWORD_PTR* pRef)
{
    using PFN = BOOL(WINAPI*)(HWND, SUBCLASSPROC, UINT_PTR, DWORD_PTR*);
    static const PFN pfn = [] {
        HMODULE hComctl = ::GetModuleHandleA("comctl32.dll");
        FARPROC p = hComctl ? ::GetProcAddress(hComctl, "GetWindowSubclass") : nullptr;
        if (hComctl && !p)
            p = ::GetProcAddress(hComctl, MAKEINTRESOURCEA(411));
        return reinterpret_cast<PFN>(reinterpret_cast<void*>(p));
    }();
    return pfn && pfn(hWnd, pfnSubclass, uId, pRef);
}

}  // namespace

CWndMsgFrame::CWndMsgFrame(CWnd* pWnd, UINT message, WPARAM wParam, LPARAM lParam)
    : m_pWnd(pWnd), m_message(message), m_wParam(wParam), m_lParam(lParam), m_pPrev(t_pCurrentFrame)
{
    t_pCurrentFrame = this;
}

CWndMsgFrame::~CWndMsgFrame()
{
    t_pCurrentFrame = m_pPrev;
}

CWndMsgFrame* CWndMsgFrame::Current()
{
    return t_pCurrentFrame;
}

CWndArg::CWndArg(HWND hWnd) : m_pWnd(CWnd::FromHandlePermanent(hWnd))
{
    if (!m_pWnd)
    {
        m_temp.m_hWnd = hWnd;
        m_pWnd = &m_temp;
    }
}

CWnd::~CWnd()
{
    // A control that outlives its object must not call into freed memory.
    if (m_bSubclassed && m_hWnd)
        UnsubclassWindow();
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd)
{
    if (!hWnd)
        return nullptr;
    DWORD_PTR ref = 0;
    if (KxGetWindowSubclass(hWnd, &CWnd::SubclassProc, kSubclassId, &ref))
        return reinterpret_cast<CWnd*>(ref);
    return CDialog::FromDialogHandle(hWnd);
}

BOOL CWnd::SubclassWindow(HWND hWnd)
{
    if (!::IsWindow(hWnd) || m_hWnd)
        return FALSE;
    m_hWnd = hWnd;
    PreSubclassWindow();
    if (!::SetWindowSubclass(hWnd, &CWnd::SubclassProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this)))
    {
        m_hWnd = nullptr;
        return FALSE;
    }
    m_bSubclassed = true;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    return pParent && SubclassWindow(::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID)));
}

HWND CWnd::UnsubclassWindow()
{
    HWND hWnd = m_hWnd;
    if (m_bSubclassed)
        ::RemoveWindowSubclass(hWnd, &CWnd::SubclassProc, kSubclassId);
    m_bSubclassed = false;
    m_hWnd = nullptr;
    return hWnd;
}

LRESULT CALLBACK CWnd::SubclassProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR ref)
{
    CWnd* pWnd = reinterpret_cast<CWnd*>(ref);
    LRESULT lResult = pWnd->WindowProc(message, wParam, lParam);
    if (message == WM_NCDESTROY)
    {
        ::RemoveWindowSubclass(hWnd, &CWnd::SubclassProc, kSubclassId);
        pWnd->m_bSubclassed = false;
        pWnd->m_hWnd = nullptr;
    }
    return lResult;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    CWndMsgFrame frame(this, message, wParam, lParam);
    LRESULT lResult = 0;
    if (!OnWndMsg(message, wParam, lParam, lResult))
        lResult = DefWindowProc(message, wParam, lParam);
    return lResult;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_bSubclassed)
        return ::DefSubclassProc(m_hWnd, message, wParam, lParam);
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default()
{
    CWndMsgFrame* pFrame = CWndMsgFrame::Current();
    if (!pFrame || pFrame->m_pWnd != this)
        return 0;
    return DefWindowProc(pFrame->m_message, pFrame->m_wParam, pFrame->m_lParam);
}

BOOL CWnd::PreTranslateMessage(MSG*)
{
    return FALSE;
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd)
{
    const DWORD dwStyle = static_cast<DWORD>(::GetWindowLongPtrA(m_hWnd, GWL_STYLE));
    const DWORD dwNew = (dwStyle & ~dwRemove) | dwAdd;
    if (dwStyle == dwNew)
        return FALSE;
    ::SetWindowLongPtrA(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>(dwNew));
    return TRUE;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& lResult)
{
    // The default colour and owner-draw handling of every window asks the
    // control that caused the request first (see OnCtlColor).
    ON_WM_CTLCOLOR()
    if (message == WM_DRAWITEM)
    {
        const auto* pItem = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        return pItem->CtlType != ODT_MENU && ReflectLastMsg(pItem->hwndItem, &lResult);
    }
    return FALSE;
}

HBRUSH CWnd::OnCtlColor(CDC*, CWnd* pWnd, UINT)
{
    LRESULT lResult = 0;
    if (pWnd && pWnd != this && ReflectLastMsg(pWnd->m_hWnd, &lResult))
        return reinterpret_cast<HBRUSH>(lResult);
    return reinterpret_cast<HBRUSH>(Default());
}

BOOL CWnd::ReflectLastMsg(HWND hChild, LRESULT* pResult)
{
    CWnd* pChild = FromHandlePermanent(hChild);
    CWndMsgFrame* pFrame = CWndMsgFrame::Current();
    if (!pChild || !pFrame)
        return FALSE;
    return pChild->OnChildNotify(pFrame->m_message, pFrame->m_wParam, pFrame->m_lParam, pResult);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT lResult = 0;
    if (!OnWndMsg(KX_REFLECT(message), wParam, lParam, lResult))
        return FALSE;
    if (pResult)
        *pResult = lResult;
    return TRUE;
}
