// Message maps. In the class: DECLARE_MESSAGE_MAP(). In its source file:
//
//   BEGIN_MESSAGE_MAP(CMyDlg, CDialogEx)
//       ON_WM_PAINT()
//       ON_BN_CLICKED(IDC_BTN, &CMyDlg::OnBnClickedBtn)
//   END_MESSAGE_MAP()
//
// The table expands into one function, CMyDlg::OnWndMsg, that tests each
// entry in order and otherwise asks the base class's map. One place to read,
// checked by the compiler.
#pragma once

#define DECLARE_MESSAGE_MAP() \
protected:                    \
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& lResult) override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                            \
    BOOL theClass::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& lResult) \
    {                                                                                     \
        typedef baseClass TheBaseClass;                                                   \
        (void)wParam;                                                                     \
        (void)lParam;

#define END_MESSAGE_MAP()                                            \
    return TheBaseClass::OnWndMsg(message, wParam, lParam, lResult); \
    }

// Signed coordinates: points left of or above a screen origin are negative.
#define KX_POINT_LPARAM CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)))

#define ON_MESSAGE(msg, memberFxn)                      \
    if (message == (msg))                               \
    {                                                   \
        lResult = (this->*(memberFxn))(wParam, lParam); \
        return TRUE;                                    \
    }

// A button's click, or the dialog manager's IDOK / IDCANCEL (code 0 as well).
#define ON_BN_CLICKED(id, memberFxn)                                                     \
    if (message == WM_COMMAND && LOWORD(wParam) == (id) && HIWORD(wParam) == BN_CLICKED) \
    {                                                                                    \
        (this->*(memberFxn))();                                                          \
        lResult = 0;                                                                     \
        return TRUE;                                                                     \
    }

#define ON_WM_PAINT()        \
    if (message == WM_PAINT) \
    {                        \
        OnPaint();           \
        lResult = 0;         \
        return TRUE;         \
    }

#define ON_WM_QUERYDRAGICON()                                   \
    if (message == WM_QUERYDRAGICON)                            \
    {                                                           \
        lResult = reinterpret_cast<LRESULT>(OnQueryDragIcon()); \
        return TRUE;                                            \
    }

#define ON_WM_NCHITTEST()                       \
    if (message == WM_NCHITTEST)                \
    {                                           \
        lResult = OnNcHitTest(KX_POINT_LPARAM); \
        return TRUE;                            \
    }

#define ON_WM_MOUSEMOVE()                                        \
    if (message == WM_MOUSEMOVE)                                 \
    {                                                            \
        OnMouseMove(static_cast<UINT>(wParam), KX_POINT_LPARAM); \
        lResult = 0;                                             \
        return TRUE;                                             \
    }

#define ON_WM_DESTROY()        \
    if (message == WM_DESTROY) \
    {                          \
        OnDestroy();           \
        lResult = 0;           \
        return TRUE;           \
    }

#define ON_WM_MOUSELEAVE()        \
    if (message == WM_MOUSELEAVE) \
    {                             \
        OnMouseLeave();           \
        lResult = 0;              \
        return TRUE;              \
    }

#define ON_WM_ERASEBKGND()                        \
    if (message == WM_ERASEBKGND)                 \
    {                                             \
        CDC dcArg(reinterpret_cast<HDC>(wParam)); \
        lResult = OnEraseBkgnd(&dcArg);           \
        return TRUE;                              \
    }

// WM_CTLCOLORMSGBOX .. WM_CTLCOLORSTATIC; nCtlColor counts from 0 (CTLCOLOR_*).
#define ON_WM_CTLCOLOR()                                                                                    \
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC)                                       \
    {                                                                                                       \
        CDC dcArg(reinterpret_cast<HDC>(wParam));                                                           \
        CWndArg wndArg(reinterpret_cast<HWND>(lParam));                                                     \
        lResult = reinterpret_cast<LRESULT>(OnCtlColor(&dcArg, wndArg.Get(), message - WM_CTLCOLORMSGBOX)); \
        return TRUE;                                                                                        \
    }

// In a control: the parent's colour request, reflected. A null brush means
// the control leaves the request to its parent's default.
#define ON_WM_CTLCOLOR_REFLECT()                                                              \
    if (message >= KX_REFLECT(WM_CTLCOLORMSGBOX) && message <= KX_REFLECT(WM_CTLCOLORSTATIC)) \
    {                                                                                         \
        CDC dcArg(reinterpret_cast<HDC>(wParam));                                             \
        HBRUSH hbrReflect = CtlColor(&dcArg, message - KX_REFLECT(WM_CTLCOLORMSGBOX));        \
        if (hbrReflect)                                                                       \
        {                                                                                     \
            lResult = reinterpret_cast<LRESULT>(hbrReflect);                                  \
            return TRUE;                                                                      \
        }                                                                                     \
    }

// In a control: the parent's owner-draw request, reflected.
#define ON_WM_DRAWITEM_REFLECT()                              \
    if (message == KX_REFLECT(WM_DRAWITEM))                   \
    {                                                         \
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)); \
        lResult = TRUE;                                       \
        return TRUE;                                          \
    }

// A control's notification by WM_COMMAND: EN_CHANGE, CBN_SELCHANGE, ...
#define ON_CONTROL(code, id, memberFxn)                                              \
    if (message == WM_COMMAND && LOWORD(wParam) == (id) && HIWORD(wParam) == (code)) \
    {                                                                                \
        (this->*(memberFxn))();                                                      \
        lResult = 0;                                                                 \
        return TRUE;                                                                 \
    }
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)

// A common control's notification by WM_NOTIFY; the handler sets *pResult.
#define ON_NOTIFY(nCode, id, memberFxn)                                             \
    if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->idFrom == (id) && \
        reinterpret_cast<NMHDR*>(lParam)->code == static_cast<UINT>(nCode))         \
    {                                                                               \
        lResult = 0;                                                                \
        (this->*(memberFxn))(reinterpret_cast<NMHDR*>(lParam), &lResult);           \
        return TRUE;                                                                \
    }

#define ON_WM_SIZE()                                                       \
    if (message == WM_SIZE)                                                \
    {                                                                      \
        OnSize(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); \
        lResult = 0;                                                       \
        return TRUE;                                                       \
    }

#define ON_WM_GETMINMAXINFO()                                   \
    if (message == WM_GETMINMAXINFO)                            \
    {                                                           \
        OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam)); \
        lResult = 0;                                            \
        return TRUE;                                            \
    }
