#include "core/texts.h"

#include <gtest/gtest.h>

#include <string>

// The program's texts must reach the windows as code page 936 (GBK) bytes.
TEST(Texts, AreCompiledToCodePage936)
{
    const struct
    {
        const char* text;
        const char* gbk;
    } cases[] = {
        {kTxtExitCaption, "\xCC\xE1\xCA\xBE"},
        {kTxtExitQuestion, "\xCA\xC7\xB7\xF1\xCD\xCB\xB3\xF6\xB3\xCC\xD0\xF2\xA3\xBF"},
        {kTxtLongTerm, "\xB3\xA4\xC6\xDA"},
        {kTxtFaceStatus, "\xBB\xAA\xCE\xC4\xCB\xCE\xCC\xE5"},
        {kTxtFaceDetail, "\xBA\xDA\xCC\xE5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string(c.text), std::string(c.gbk));
}
