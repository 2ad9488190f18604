// The holder photo: a BMP file decoded with GDI+ into a 32-bit ARGB image of
// our own, its near-white surround made transparent, drawn stretched over a
// window. Drawn once over what lies beneath the window, as its parent keeps
// it (WM_KX_DRAW_BENEATH), the result is kept and copied by later draws.
// Every object lives within one CHolderPhoto, owned by the thread that draws
// it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "framework/afxgdi.h"

namespace Gdiplus
{
class GpImage;
}

class CHolderPhoto
{
public:
    CHolderPhoto() = default;
    ~CHolderPhoto();
    CHolderPhoto(const CHolderPhoto&) = delete;
    CHolderPhoto& operator=(const CHolderPhoto&) = delete;

    // False when the file is missing, empty, partly written or not a
    // picture; nothing is then drawn.
    bool Load(const std::wstring& strPath);
    // Stretched over the window's whole client area, blended by its alpha.
    bool Draw(HWND hWnd);
    // No photo: what GDI+ holds goes (before GDI+ itself does).
    void Release();

private:
    bool DrawImage(HDC hDC, const RECT& rc) const;
    bool KeepShown(HDC hDC, HWND hWnd, const RECT& rcClient, const RECT& rcInParent);

    CBitmap m_bmpShown;             // the photo over what lies beneath, as last drawn
    RECT m_rcShown{};               // where, in the parent's client area
    std::vector<BYTE> m_vecPixels;  // the pixels of m_pImage, when keyed
    Gdiplus::GpImage* m_pImage = nullptr;
};
