/*
 * Compares the CSV export with exact expected bytes, since the byte order mark, the quoting, the
 * line ends and the guards against formulas all matter to the program that opens it.
 */
#include "records/record_csv.h"

#include <gtest/gtest.h>

namespace
{

// The name carries quotes to be doubled, and four fields begin with =, +, - and @, the characters
// that can make a spreadsheet read a cell as a formula.
KxRecordRow Row()
{
    KxRecordRow row;
    row.idNumber = "11010519491231002X";
    row.name = u8"张\"三\"";
    row.sex = u8"男";
    row.nation = u8"汉";
    row.birthDate = u8"1949年12月31日";
    row.address = "=HYPERLINK(\"http://x\")";
    row.issuer = "+1";
    row.validity = "-2";
    row.fileName = "@x";
    row.firstSaved = "2026-12-01T09:00:00";
    row.lastSaved = "2026-12-17T15:04:05";
    row.nSaveCount = 2;
    return row;
}

TEST(RecordCsv, ListColumnsWithBomCrlfAndTheNumberKeptWhole)
{
    // The number is written as a formula that yields text, ="...", with its quotes doubled inside
    // the field. As a bare number, a long row of digits would lose those past the fifteenth in
    // Excel. The T in the save time becomes a space.
    const std::string expected = "\xEF\xBB\xBF" +
                                 std::string(u8"\"身份证号码\",\"姓名\",\"性别\",\"出生日期\",\"保存时间\"\r\n") +
                                 u8"\"=\"\"11010519491231002X\"\"\",\"张\"\"三\"\"\",\"男\",\"1949年12月31日\","
                                 u8"\"2026-12-17 15:04:05\"\r\n";
    EXPECT_EQ(RecordsCsv({Row()}, false), expected);
}

TEST(RecordCsv, AllColumnsGuardFieldsExcelWouldRun)
{
    // True adds seven columns after the five of the list. A leading apostrophe keeps risky fields
    // as text.
    const std::string csv = RecordsCsv({Row()}, true);
    const std::string header = u8"\"身份证号码\",\"姓名\",\"性别\",\"出生日期\",\"保存时间\",\"民族\",\"住址\","
                               u8"\"签发机关\",\"有效期限\",\"首次保存\",\"保存次数\",\"文件\"\r\n";
    const std::string line = u8"\"=\"\"11010519491231002X\"\"\",\"张\"\"三\"\"\",\"男\",\"1949年12月31日\","
                             u8"\"2026-12-17 15:04:05\",\"汉\",\"'=HYPERLINK(\"\"http://x\"\")\",\"'+1\",\"'-2\","
                             u8"\"2026-12-01 09:00:00\",\"2\",\"'@x\"\r\n";
    EXPECT_EQ(csv, "\xEF\xBB\xBF" + header + line);
}

// Only a plain number goes inside the text formula; anything else is a
// guarded field, and a file with no row has no count.
TEST(RecordCsv, OddNumbersAndUnindexedRows)
{
    KxRecordRow row;
    row.idNumber = "=1+1";
    row.bIndexed = false;
    const std::string csv = RecordsCsv({row}, true);
    // The leading line break ties the match to the start of a row, right after the header.
    EXPECT_NE(csv.find("\r\n\"'=1+1\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n"), std::string::npos)
        << csv;
}

}  // namespace
