#include "controls/ZevBitmapButton.h"

IMPLEMENT_DYNAMIC(CZevBitmapButton, CBitmapButton)

void CZevBitmapButton::PreSubclassWindow()
{
    CBitmapButton::PreSubclassWindow();
    ModifyStyle(0, BS_OWNERDRAW);
}
