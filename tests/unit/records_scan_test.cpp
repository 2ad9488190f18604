#include "records/record_scan.h"

#include <gtest/gtest.h>

namespace
{

KxRecordRow Indexed(const std::string& id)
{
    KxRecordRow row;
    row.idNumber = id;
    row.name = "N" + id;
    row.fileName = id + ".jpg";
    row.lastSaved = "2026-12-17T10:00:00";
    row.nSaveCount = 1;
    return row;
}

TEST(RecordScan, TheFilesDecideWhatIsListed)
{
    const std::vector<KxRecordRow> indexed = {Indexed("11010519491231002X"), Indexed("110105194912310035"),
                                              Indexed("440301198001011234")};
    const std::vector<KxFoundFile> files = {
        {"11010519491231002x.JPG", "2026-12-17T10:00:01"},  // the first row's file, in other cases
        {"440301198001011234.jpg", "2026-12-17T10:00:02"},
        {"500101199001011111.jpg", "2026-12-15T08:30:00"},  // a file with no row
        // Not record files.
        {"records.db", "2026-12-17T10:00:00"},
        {"600101199001011111.bmp", "2026-12-17T10:00:00"},
        {"CON.jpg", "2026-12-17T10:00:00"},
        {"a b.jpg", "2026-12-17T10:00:00"},
        {".jpg", "2026-12-17T10:00:00"},
        {"\xe5\xbc\xa0.jpg", "2026-12-17T10:00:00"},
        {"700101199001011111.jpg.tmp", "2026-12-17T10:00:00"},
    };
    const KxScanResult result = ReconcileRecords(indexed, files);
    ASSERT_EQ(result.dropped.size(), 1u);
    EXPECT_EQ(result.dropped[0].idNumber, "110105194912310035");
    EXPECT_EQ(result.dropped[0].lastSaved, "2026-12-17T10:00:00");
    ASSERT_EQ(result.rows.size(), 3u);
    EXPECT_EQ(result.rows[0].idNumber, "11010519491231002X");
    EXPECT_EQ(result.rows[0].name, "N11010519491231002X");
    EXPECT_TRUE(result.rows[0].bIndexed);
    EXPECT_EQ(result.rows[1].idNumber, "440301198001011234");

    const KxRecordRow& found = result.rows[2];
    EXPECT_EQ(found.idNumber, "500101199001011111");
    EXPECT_EQ(found.fileName, "500101199001011111.jpg");
    EXPECT_EQ(found.lastSaved, "2026-12-15T08:30:00");
    EXPECT_TRUE(found.name.empty());
    EXPECT_EQ(found.nSaveCount, 0);
    EXPECT_FALSE(found.bIndexed);
}

// A folder that really is empty drops every row; a listing that failed
// (the folder gone or denied, a network error midway) drops none and lists
// every indexed row with the files it did find.
TEST(RecordScan, OnlyAWholeListingDropsRows)
{
    const std::vector<KxRecordRow> indexed = {Indexed("1"), Indexed("2")};
    const KxScanResult empty = ReconcileRecords(indexed, {});
    EXPECT_TRUE(empty.rows.empty());
    ASSERT_EQ(empty.dropped.size(), 2u);

    for (const auto& files : {std::vector<KxFoundFile>{}, std::vector<KxFoundFile>{{"3.jpg", "2026-12-17T09:00:00"}}})
    {
        const KxScanResult failed = ReconcileRecords(indexed, files, KxListing::Partial);
        EXPECT_TRUE(failed.dropped.empty());
        ASSERT_EQ(failed.rows.size(), 2 + files.size());
        EXPECT_EQ(failed.rows[0].name, "N1");
        EXPECT_EQ(failed.rows[1].name, "N2");
    }
}

}  // namespace
