/*
 * Checks how a record's number becomes a file path and which numbers may do so: letters and digits
 * up to a length limit, except the names Windows keeps for devices.
 */
#include "core/record_path.h"

#include <gtest/gtest.h>

namespace
{

TEST(RecordPath, IsTheDirectoryFolderNumberAndExtension)
{
    // The directory brings its own trailing backslash; the number is put in unchanged, without a
    // check here.
    EXPECT_EQ(RecordPath("C:\\Karovex\\", "11010519491231002X"), "C:\\Karovex\\CardBmp\\11010519491231002X.jpg");
    // A directory in code page 936 is kept byte for byte.
    EXPECT_EQ(RecordPath("D:\\\xC7\xB0\xCC\xA8\\", "1"), "D:\\\xC7\xB0\xCC\xA8\\CardBmp\\1.jpg");
}

TEST(RecordPath, OnlyLettersAndDigitsNameARecord)
{
    for (const char* good : {"11010519491231002X", "11010519491231002x", "1", "AB12"})
        EXPECT_TRUE(IsSafeRecordName(good)) << good;
    const std::string tooLong(kMaxRecordNameLength + 1, '1');
    // The zero byte case needs its explicit length of 4, or the string would end after "12". Its
    // literal is split because "\03" would be read as a single octal escape.
    for (const std::string& bad : {std::string(), std::string("..\\..\\x"), std::string("C:x"), std::string("1 2"),
                                   std::string("12/34"), std::string("1.jpg"), std::string("\xD5\xC5"),
                                   std::string("12\0"
                                               "3",
                                               4),
                                   tooLong})
        EXPECT_FALSE(IsSafeRecordName(bad)) << bad;
    // The limit itself is still allowed.
    EXPECT_TRUE(IsSafeRecordName(std::string(kMaxRecordNameLength, '9')));
}

// Windows opens these as devices even as "CardBmp\CON.jpg"; names that only
// begin or end like one are plain files.
TEST(RecordPath, DeviceNamesNameNoRecord)
{
    for (const char* device : {"CON", "con", "PRN", "AUX", "NUL", "nUl", "COM1", "COM9", "com0", "LPT1", "lpt9"})
    {
        EXPECT_TRUE(IsDeviceName(device)) << device;
        // These names pass the letters-and-digits rule, so they need a test of their own.
        EXPECT_FALSE(IsSafeRecordName(device)) << device;
    }
    // COM and LPT count as devices only with exactly one digit after them, so "COM" and "COM10"
    // stay usable.
    for (const char* file : {"CONX", "XCON", "CO", "NULL", "COM", "COM10", "COMA", "LPT", "AUX1", "PRN0", "NU1"})
    {
        EXPECT_FALSE(IsDeviceName(file)) << file;
        EXPECT_TRUE(IsSafeRecordName(file)) << file;
    }
}

}  // namespace
