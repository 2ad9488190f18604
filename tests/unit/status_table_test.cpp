#include "core/status_table.h"

#include <gtest/gtest.h>

#include <string>

#include "core/texts.h"

namespace
{

std::string Str(const char* p)
{
    return p ? p : "(none)";
}

TEST(StatusTable, EachCodeByCardShownState)
{
    const struct
    {
        int code;
        bool shown;
        int newShown;
        bool write;
        const char* reader;
        const char* message;
    } cases[] = {
        {1, false, 1, true, kTxtReaderConnected, kTxtReadOk},
        {1, true, 1, true, kTxtReaderConnected, kTxtReadOk},  // the same card again is shown again
        {-1, true, 0, true, kTxtReaderNotConnected, ""},
        {-1, false, 0, true, kTxtReaderNotConnected, ""},
        {-2, false, -1, true, kTxtReaderConnected, kTxtNoCard},
        {-2, true, -1, false, nullptr, nullptr},  // the record stays with its texts
        {-3, true, -1, true, kTxtReaderConnected, kTxtSelectFailed},
        {-4, false, -1, true, kTxtReaderConnected, kTxtReadFailed},
        {0, false, -1, false, nullptr, nullptr},
        {2, true, -1, false, nullptr, nullptr},
        {-5, false, -1, false, nullptr, nullptr},
    };
    for (const auto& c : cases)
    {
        const StatusAction a = StatusForCode(c.code, c.shown);
        SCOPED_TRACE(testing::Message() << "code " << c.code << " shown " << c.shown);
        EXPECT_EQ(a.nCardShown, c.newShown);
        EXPECT_EQ(a.bWrite, c.write);
        EXPECT_EQ(Str(a.pszReader), Str(c.reader));
        EXPECT_EQ(Str(a.pszMessage), Str(c.message));
    }
}

}  // namespace
