// Screenshots and pixel reads. Pixels are copied from the screen (what is
// actually shown, overlapping windows included), not asked of the program.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace uidrv
{

// A block of pixels, top-down rows of 0x00RRGGBB values.
class CScreenImage
{
public:
    bool Grab(const RECT& rcScreen);
    // Copies a rectangle of any device context (a memory DC, the screen).
    bool CopyFrom(HDC hdcSource, const RECT& rc);
    bool SavePng(const std::string& path) const;
    bool LoadPng(const std::string& path);

    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    COLORREF Pixel(int x, int y) const;  // as RGB(); CLR_INVALID outside

private:
    int m_nWidth = 0;
    int m_nHeight = 0;
    std::vector<DWORD> m_vecPixels;
};

bool CaptureWindow(HWND hwnd, CScreenImage* pImage);  // the window's rectangle
bool CaptureScreen(CScreenImage* pImage);             // the primary screen

// The colour at a point of the window's client area, as shown on screen.
std::optional<COLORREF> ReadPixel(HWND hwnd, POINT ptClient);

}  // namespace uidrv
