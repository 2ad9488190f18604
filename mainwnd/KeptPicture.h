// The window's picture as its paints use it: the bitmap decoded once, and
// a copy stretched with halftone to the window's client size, made again
// only when that size changes. A paint, and a label erasing, copy what they
// need from that copy.
#pragma once

#include "framework/afxwin.h"

class CKeptPicture
{
public:
    explicit CKeptPicture(UINT nIDBitmap) : m_nIDBitmap(nIDBitmap) {}

    // Copies rcSource (client coordinates of a window of size client) of the
    // stretched picture to (xDest, yDest) of hDC. FALSE when the bitmap
    // cannot be loaded: nothing is drawn.
    BOOL Draw(HDC hDC, SIZE client, const RECT& rcSource, int xDest, int yDest);

private:
    BOOL Stretch(HDC hDC, SIZE client);

    UINT m_nIDBitmap;
    CBitmap m_bmpPicture;
    CBitmap m_bmpStretched;
    SIZE m_sizeStretched{};
};
