// Whether a font face is listed for this process: installed on the machine
// or registered here. The font tests need the program's OCR-B face to be
// absent before they register it, or they would not show where it comes from.
#pragma once

#include <windows.h>

namespace testfont
{

inline constexpr char kOcrBFace[] = "OCR-B 10 BT";

inline int CALLBACK NoteFace(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM lParam)
{
    *reinterpret_cast<bool*>(lParam) = true;
    return 0;
}

inline bool FaceIsListed(const char* pszFace = kOcrBFace)
{
    LOGFONTA lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    lstrcpynA(lf.lfFaceName, pszFace, LF_FACESIZE);
    bool bFound = false;
    HDC hScreen = GetDC(nullptr);
    EnumFontFamiliesExA(hScreen, &lf, &NoteFace, reinterpret_cast<LPARAM>(&bFound), 0);
    ReleaseDC(nullptr, hScreen);
    return bFound;
}

}  // namespace testfont
