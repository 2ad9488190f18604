// The window's picture as its paints use it: a copy of the bitmap
// stretched with halftone to the window's client size, made again (the
// bitmap decoded again) only when that size changes. A paint, and a label
// erasing, copy what they need from that copy. Both can be made ahead, on a thread, while the
// window is still being made: the first paint then finds them ready.
#pragma once

#include <thread>

#include "framework/afxwin.h"

class CKeptPicture
{
public:
    explicit CKeptPicture(UINT nIDBitmap) : m_nIDBitmap(nIDBitmap) {}
    ~CKeptPicture() { Wait(); }
    CKeptPicture(const CKeptPicture&) = delete;
    CKeptPicture& operator=(const CKeptPicture&) = delete;

    // Starts decoding the bitmap on a thread of its own.
    void Preload();
    // Starts making the copy for a window of size client on a thread of its
    // own, after any decoding started before.
    void Prepare(SIZE client);

    // Copies rcSource (client coordinates of a window of size client) of the
    // stretched picture to (xDest, yDest) of hDC, once what was started
    // ahead has ended. FALSE when the bitmap cannot be loaded: nothing is
    // drawn.
    BOOL Draw(HDC hDC, SIZE client, const RECT& rcSource, int xDest, int yDest);

private:
    void Wait();
    BOOL Load();
    BOOL Stretch(HDC hDC, SIZE client);
    BOOL StretchInto(HDC hDC, SIZE client);
    BOOL StretchForScreen(SIZE client);

    UINT m_nIDBitmap;
    CBitmap m_bmpPicture;  // decoded, until the copy is made from it
    CBitmap m_bmpStretched;
    SIZE m_sizeStretched{};
    // What was started ahead; the members above are its alone until Wait.
    std::thread m_ahead;
};
