// An owner-drawn push button whose whole face is a bitmap stretched over its
// rectangle, showing its hover image (kept in the focus slot) while the
// mouse pointer is over it. No text, frame or focus rectangle.
#pragma once

#include "framework/afxwin.h"

class CZevBitmapButton : public CBitmapButton
{
public:
    CZevBitmapButton() = default;
    ~CZevBitmapButton() override = default;

protected:
    const CBitmap& ChooseImage(UINT nItemState) const override;
    BOOL StretchesImage() const override { return TRUE; }
    void PreSubclassWindow() override;
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnMouseLeave();
    DECLARE_MESSAGE_MAP()

    // TRUE while the pointer is over the button and a leave notification is pending.
    BOOL m_bHover = FALSE;
};
