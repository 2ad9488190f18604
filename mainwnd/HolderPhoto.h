// The holder photo: a BMP file decoded with GDI+ into a 32-bit ARGB image of
// our own, its near-white surround made transparent, drawn stretched over a
// window. Every object lives within one CHolderPhoto, owned by the thread
// that draws it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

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
    bool Draw(HWND hWnd) const;
    // No photo: what GDI+ holds goes (before GDI+ itself does).
    void Release();

private:
    std::vector<BYTE> m_vecPixels;  // the pixels of m_pImage, when keyed
    Gdiplus::GpImage* m_pImage = nullptr;
};
