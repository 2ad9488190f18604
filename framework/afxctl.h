// The controls the program uses: static text, owner-drawn buttons with
// bitmap faces, and a tooltip control.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include "framework/afxwnd.h"

class CStatic : public CWnd
{
};

// An owner-drawn button draws itself through the parent's reflected
// WM_DRAWITEM.
class CButton : public CWnd
{
public:
    virtual void DrawItem(LPDRAWITEMSTRUCT) {}

    DECLARE_MESSAGE_MAP()
};

// A button whose face is one of four bitmaps: normal, selected (pressed),
// focus, disabled. A button that stretches its image keeps each image it
// has drawn stretched to its size, made again when the size changes, so
// that a draw is one copy.
class CBitmapButton : public CButton
{
public:
    // Releases all four slots, then loads those given (0 = leave empty).
    // An id given to an earlier slot is not loaded again: the later slot
    // shares that slot's image, which the earlier slot alone deletes.
    // FALSE when any image fails to load; stops at once when the normal one does.
    BOOL LoadBitmaps(UINT nIDBitmap, UINT nIDBitmapSel = 0, UINT nIDBitmapFocus = 0, UINT nIDBitmapDisabled = 0);
    // Draws the image ChooseImage picks; an empty one draws nothing.
    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;

protected:
    // Selected, else focus, else disabled, each only when its state applies
    // and its slot holds an image; else the normal image.
    virtual const CBitmap& ChooseImage(UINT nItemState) const;
    // FALSE: the image keeps its size, from the top left; TRUE: it is
    // stretched over the whole button.
    virtual BOOL StretchesImage() const { return FALSE; }
    // Drops the stretched copies; for a class that puts other images in
    // the slots itself once the button has drawn (LoadBitmaps does it).
    void DiscardStretchedImages();

    CBitmap m_bitmap;
    CBitmap m_bitmapSel;
    CBitmap m_bitmapFocus;
    CBitmap m_bitmapDisabled;

private:
    const CBitmap* StretchedCopy(const CBitmap& image, HDC hDC, int cx, int cy);

    // One per image drawn, keyed by the image's handle; all of m_szStretched.
    struct CStretchedImage
    {
        HGDIOBJ hSource = nullptr;
        CBitmap bitmap;
    };
    CStretchedImage m_stretched[4];
    SIZE m_szStretched{0, 0};
};

class CToolTipCtrl : public CWnd
{
public:
    ~CToolTipCtrl() override;
    // A tooltip owned by pParentWnd, destroyed with it at the latest.
    BOOL Create(CWnd* pParentWnd);
    // A tool identified by its window; with no rectangle the whole window.
    BOOL AddTool(HWND hWndTool, LPCSTR lpszText);
    // TTDT_AUTOMATIC: the initial, pop-up and re-show delays follow from it.
    void SetDelayTime(UINT nDelay) { SendMessage(TTM_SETDELAYTIME, TTDT_AUTOMATIC, MAKELPARAM(nDelay, 0)); }
    void Activate(BOOL bActivate) { SendMessage(TTM_ACTIVATE, bActivate); }
    void RelayEvent(MSG* pMsg) { SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(pMsg)); }
};

// A report-view list. With LVS_OWNERDATA it holds no rows: it asks its
// parent for each cell it shows (LVN_GETDISPINFO).
class CListCtrl : public CWnd
{
public:
    int InsertColumn(int nCol, LPCSTR lpszHeading, int nWidth);
    void SetColumnWidth(int nCol, int nWidth) { SendMessage(LVM_SETCOLUMNWIDTH, nCol, nWidth); }
    void SetExtendedStyle(DWORD dwStyle) { SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, dwStyle, dwStyle); }
    // The number of rows of an owner-data list; keeps the scroll position.
    void SetItemCountEx(int nItems) { SendMessage(LVM_SETITEMCOUNT, nItems, LVSICF_NOSCROLL | LVSICF_NOINVALIDATEALL); }
    int GetItemCount() const { return static_cast<int>(SendMessage(LVM_GETITEMCOUNT)); }
    int GetNextItem(int nItem, int nFlags) const
    {
        return static_cast<int>(SendMessage(LVM_GETNEXTITEM, nItem, nFlags));
    }
    int GetSelectedCount() const { return static_cast<int>(SendMessage(LVM_GETSELECTEDCOUNT)); }
    // nItem -1: every row.
    BOOL SetItemState(int nItem, UINT nState, UINT nMask);
    BOOL EnsureVisible(int nItem) { return static_cast<BOOL>(SendMessage(LVM_ENSUREVISIBLE, nItem, FALSE)); }
    // The header's arrow: on nCol only, up when ascending.
    void SetSortArrow(int nCol, bool bAscending);
};
