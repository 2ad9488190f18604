#include "core/app_dir.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

std::string Dir(const char* path, std::size_t capacity = 260)
{
    return AppDirFromModulePath(path, std::strlen(path), capacity);
}

TEST(AppDir, CutsJustAfterTheLastBackslash)
{
    EXPECT_EQ(Dir("C:\\Karovex\\Karovex.exe"), "C:\\Karovex\\");
    EXPECT_EQ(Dir("C:\\Karovex.exe"), "C:\\");
    EXPECT_EQ(Dir("\\\\server\\share\\k\\Karovex.exe"), "\\\\server\\share\\k\\");
}

TEST(AppDir, ChineseFolderWhoseTrailByteLooksLikeABackslashIsKept)
{
    // "前台表" in code page 936: 表 is B1 ED, and 誠 (D5 5C) has a trail
    // byte of 0x5C that a byte search would take for a backslash.
    const char path[] = "C:\\\xC7\xB0\xCC\xA8\xD5\x5C\\Karovex.exe";
    EXPECT_EQ(Dir(path), "C:\\\xC7\xB0\xCC\xA8\xD5\x5C\\");
    const char file[] = "C:\\k\\\xD5\x5C.exe";  // the same trap in the file name
    EXPECT_EQ(Dir(file), "C:\\k\\");
}

TEST(AppDir, UnusablePathsGiveTheCurrentDirectory)
{
    EXPECT_EQ(AppDirFromModulePath(nullptr, 0, 260), kFallbackAppDir);
    EXPECT_EQ(AppDirFromModulePath("C:\\k\\x.exe", 0, 260), kFallbackAppDir);  // call failed
    EXPECT_EQ(Dir("Karovex.exe"), kFallbackAppDir);                            // no backslash
    // A path that filled the buffer was truncated: its folder cannot be trusted.
    EXPECT_EQ(Dir("C:\\a\\b.exe", 10), kFallbackAppDir);
    EXPECT_EQ(Dir("C:\\a\\b.exe", 11), "C:\\a\\");
}
}  // namespace
