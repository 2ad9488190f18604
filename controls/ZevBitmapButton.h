// An owner-drawn push button whose face is a bitmap.
#pragma once

#include "framework/afxwin.h"

class CZevBitmapButton : public CBitmapButton
{
    DECLARE_DYNAMIC(CZevBitmapButton)
protected:
    void PreSubclassWindow() override;
};
