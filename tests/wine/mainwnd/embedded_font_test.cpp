// CEmbeddedFont in a program that carries the font: the program directory,
// the registration for this process, and its end with the object.
#include <gtest/gtest.h>

#include <cstring>

#include "face_listed.h"
#include "mainwnd/EmbeddedFont.h"

namespace
{

// Whether the face was listed before this process registered it: Wine
// never ends a registration, so this is known only before the first.
bool g_bFaceListedAtStart = false;

class CFaceAtStartEnv : public ::testing::Environment
{
public:
    void SetUp() override { g_bFaceListedAtStart = testfont::FaceIsListed(); }
};

const auto* const g_faceAtStart = ::testing::AddGlobalTestEnvironment(new CFaceAtStartEnv);

constexpr char kFaceInstalled[] =
    "precondition: the face is installed on this machine, so its being listed shows nothing of the program";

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
    if (g_bFaceListedAtStart)
        GTEST_SKIP() << kFaceInstalled;
    CEmbeddedFont font;
    EXPECT_EQ(font.m_hFontRes, nullptr);
    ASSERT_TRUE(font.Load());
    EXPECT_NE(font.m_hFontRes, nullptr);
    EXPECT_TRUE(testfont::FaceIsListed());
}

TEST(EmbeddedFont, RegistrationEndsWithTheObject)
{
    if (g_bFaceListedAtStart)
        GTEST_SKIP() << kFaceInstalled;
    if (RunningOnWine())
        GTEST_SKIP() << "Wine does not end font registrations: their end cannot be seen here";
    {
        CEmbeddedFont font;
        ASSERT_TRUE(font.Load());
        ASSERT_TRUE(testfont::FaceIsListed());
    }
    EXPECT_FALSE(testfont::FaceIsListed());
}

}  // namespace
