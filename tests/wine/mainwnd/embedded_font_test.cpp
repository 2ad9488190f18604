// CEmbeddedFont in a program that carries the font: the program directory,
// the registration for this process, and its end with the object.
#include <gtest/gtest.h>

#include <cstring>

#include "mainwnd/EmbeddedFont.h"

namespace {

int CALLBACK NoteFace(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM lParam)
{
    *reinterpret_cast<bool*>(lParam) = true;
    return 0;
}

bool FaceIsListed()
{
    LOGFONTA lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    lstrcpynA(lf.lfFaceName, "OCR-B 10 BT", LF_FACESIZE);
    bool bFound = false;
    HDC hScreen = GetDC(nullptr);
    EnumFontFamiliesExA(hScreen, &lf, &NoteFace, reinterpret_cast<LPARAM>(&bFound), 0);
    ReleaseDC(nullptr, hScreen);
    return bFound;
}

TEST(EmbeddedFont, ProgramDirectoryEndsWithABackslashAndHoldsTheProgram)
{
    const CEmbeddedFont font;
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    const size_t n = strlen(font.m_szAppDir);
    ASSERT_GT(n, 0u);
    EXPECT_EQ(font.m_szAppDir[n - 1], '\\');
    EXPECT_EQ(strncmp(path, font.m_szAppDir, n), 0) << font.m_szAppDir;
    EXPECT_EQ(strchr(path + n, '\\'), nullptr) << "the cut is at the last backslash";
}

// Wine's RemoveFontMemResourceEx does nothing (8.0: a stub), so there the
// end of a registration cannot be seen.
bool RunningOnWine()
{
    const HMODULE hNtdll = GetModuleHandleA("ntdll.dll");
    return hNtdll && GetProcAddress(hNtdll, "wine_get_version");
}

TEST(EmbeddedFont, LoadRegistersTheFaceForThisProcess)
{
    CEmbeddedFont font;
    EXPECT_EQ(font.m_hFontRes, nullptr);
    if (!RunningOnWine())  // where an earlier registration never ends
    {
        ASSERT_FALSE(FaceIsListed()) << "the face must not be installed for this to show anything";
    }
    ASSERT_TRUE(font.Load());
    EXPECT_NE(font.m_hFontRes, nullptr);
    EXPECT_TRUE(FaceIsListed());
}

TEST(EmbeddedFont, RegistrationEndsWithTheObject)
{
    if (RunningOnWine())
        GTEST_SKIP() << "Wine does not end font registrations: their end cannot be seen here";
    {
        CEmbeddedFont font;
        ASSERT_TRUE(font.Load());
        ASSERT_TRUE(FaceIsListed());
    }
    EXPECT_FALSE(FaceIsListed());
}

}  // namespace
