// Random input through the formatting and path rules, with a fixed seed so
// that a failure repeats: nothing may crash, and no accepted number may put
// a record anywhere but straight inside the records folder.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/app_dir.h"
#include "core/cp936.h"
#include "core/record_format.h"
#include "core/record_path.h"

namespace
{

constexpr int kInputs = 100000;

// Bytes that matter to the rules turn up far more often than chance would
// make them: separators, dots, blanks, GBK lead bytes, the letters of device
// names, the bytes of "长期".
std::string RandomText(std::mt19937& rng)
{
    static const std::string kSpecial = std::string("\\/:.. \t\r\n\x81\xFE\xB3\xA4\xC6\xDA"
                                                    "CONULPRAXMTconulp0123456789Xx") +
                                        std::string(1, '\0');
    std::uniform_int_distribution<int> length(0, 40);
    std::uniform_int_distribution<int> pick(0, 3);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<std::size_t> special(0, kSpecial.size() - 1);
    std::string text(static_cast<std::size_t>(length(rng)), '\0');
    for (char& ch : text)
        ch = pick(rng) == 0 ? static_cast<char>(byte(rng)) : kSpecial[special(rng)];
    return text;
}

bool IsCharStart(std::string_view text, std::size_t at)
{
    for (std::size_t i = 0; i < text.size(); i += CharBytesAt(text, i))
        if (i == at)
            return true;
    return false;
}

TEST(PathFuzz, AcceptedNumbersStayInTheRecordsFolder)
{
    std::mt19937 rng(20261217);
    const std::string appDir = "C:\\Karovex\\";
    const std::string folder = appDir + "CardBmp\\";
    int accepted = 0;
    for (int i = 0; i < kInputs; ++i)
    {
        const std::string number = RandomText(rng);
        if (!IsSafeRecordName(number))
            continue;
        ++accepted;
        const std::string path = RecordPath(appDir, number);
        ASSERT_EQ(path.compare(0, folder.size(), folder), 0) << number;
        const std::string name = path.substr(folder.size());
        ASSERT_EQ(name, number + ".jpg");
        ASSERT_LE(number.size(), kMaxRecordNameLength);
        ASSERT_EQ(number.find_first_of(std::string("\\/:. \0", 6)), std::string::npos) << number;
        ASSERT_FALSE(IsDeviceName(number)) << number;
    }
    EXPECT_GT(accepted, 0) << "the input never reached the accepted side";
}

TEST(PathFuzz, FormattingAndDirectoryRulesHoldForAnyBytes)
{
    std::mt19937 rng(936);
    for (int i = 0; i < kInputs; ++i)
    {
        const std::string a = RandomText(rng);
        const std::string b = RandomText(rng);

        const std::string trimmed = TrimSpaces(a);
        ASSERT_NE(a.find(trimmed), std::string::npos);
        ASSERT_LE(BytePiece(a, i % 50, 2).size(), 2u);
        const BirthPieces birth = SplitBirthDay(a);
        ASSERT_LE(birth.year.size() + birth.month.size() + birth.day.size(), 8u);
        ASSERT_LE(FormatValidity(a, b).size(), 8u + 3u + 1u + 8u + 3u);

        const std::size_t slash = FindLastChar(a, '\\');
        if (slash != std::string::npos)
        {
            ASSERT_EQ(a[slash], '\\');
            ASSERT_TRUE(IsCharStart(a, slash));
        }
        const std::string dir = AppDirFromModulePath(a.data(), a.size(), 260);
        ASSERT_FALSE(dir.empty());
        ASSERT_EQ(dir.back(), '\\');
        ASSERT_TRUE(dir == kFallbackAppDir || a.compare(0, dir.size(), dir) == 0) << dir;
    }
}

}  // namespace
