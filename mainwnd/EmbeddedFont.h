// The program directory, and the registration of the font the program
// carries in its resources.
#pragma once

#include <windows.h>

class CEmbeddedFont
{
public:
    CEmbeddedFont();
    ~CEmbeddedFont();
    CEmbeddedFont(const CEmbeddedFont&) = delete;
    CEmbeddedFont& operator=(const CEmbeddedFont&) = delete;

    // Registers the embedded font for this process; false when it is missing
    // or refused.
    bool Load();

    char m_szAppDir[MAX_PATH];  // ends with a backslash
    HANDLE m_hFontRes = nullptr;
};
