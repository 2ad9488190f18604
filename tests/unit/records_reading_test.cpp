#include "faulty_vfs.h"
#include "records/RecordIndex.h"
#include "records/record_scan.h"
#include "records_fixture.h"

#include <gtest/gtest.h>

#include <set>

namespace
{

constexpr int kBusyMs = 2000;

// The folder's .jpg files, as the records window lists CardBmp\.
KxListing ListJpg(const CTempDir& dir, std::vector<KxFoundFile>& files)
{
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        if (entry.path().extension() == ".jpg")
            files.push_back({entry.path().filename().string(), "2026-12-17T09:00:00"});
    return KxListing::Whole;
}

// A save as the worker (or another copy of the program) makes it: the
// image first, then its row.
void Save(const CTempDir& dir, const std::string& id, const std::string& name, const std::string& at)
{
    WriteBytes(dir.File(id + ".jpg"), "jpeg");
    CRecordIndex writer;
    ASSERT_EQ(writer.Open(dir.File("records.db"), kBusyMs), KxIndexState::Ready);
    ASSERT_TRUE(writer.Upsert(SampleRow(id, name), at));
}

std::set<std::string> IndexedNames(const CTempDir& dir)
{
    CRecordIndex index;
    std::vector<KxRecordRow> rows;
    EXPECT_EQ(index.OpenToRead(dir.File("records.db"), kBusyMs), KxIndexState::Ready);
    EXPECT_TRUE(index.AllRows(rows));
    std::set<std::string> names;
    for (const KxRecordRow& row : rows)
        names.insert(row.idNumber + ":" + row.name);
    return names;
}

// A reading as the records window makes it, with its own connection.
bool Read(const CTempDir& dir, const KxListFolderFn& list, KxScanResult& result)
{
    CRecordIndex index;
    EXPECT_EQ(index.Open(dir.File("records.db"), kBusyMs), KxIndexState::Ready);
    return ReadRecords(index, list, result);
}

enum class KxWhen
{
    BeforeListing,
    AfterListing
};

// A save that lands while the window reads the folder keeps its row,
// whether it lands before the listing or after it.
TEST(RecordReading, ASaveDuringTheReadingKeepsItsRow)
{
    for (const KxWhen when : {KxWhen::BeforeListing, KxWhen::AfterListing})
    {
        CTempDir dir;
        Save(dir, "1", "A", "2026-12-17T09:00:00");
        KxScanResult result;
        ASSERT_TRUE(Read(
            dir,
            [&](std::vector<KxFoundFile>& files) {
                if (when == KxWhen::BeforeListing)
                    Save(dir, "2", "B", "2026-12-17T10:00:00");
                const KxListing listing = ListJpg(dir, files);
                if (when == KxWhen::AfterListing)
                    Save(dir, "2", "B", "2026-12-17T10:00:00");
                return listing;
            },
            result));
        EXPECT_TRUE(result.dropped.empty());
        EXPECT_EQ(IndexedNames(dir), (std::set<std::string>{"1:A", "2:B"})) << static_cast<int>(when);
    }
}

// Deleted by another copy of the program and saved again while this one
// lists the folder: the new row stays.
TEST(RecordReading, ARowSavedAgainSinceItWasReadStays)
{
    CTempDir dir;
    Save(dir, "1", "A", "2026-12-17T09:00:00");
    Save(dir, "2", "B", "2026-12-17T09:00:00");
    KxScanResult result;
    ASSERT_TRUE(Read(
        dir,
        [&](std::vector<KxFoundFile>& files) {
            std::filesystem::remove(dir.File("1.jpg"));
            std::filesystem::remove(dir.File("2.jpg"));
            const KxListing listing = ListJpg(dir, files);
            Save(dir, "1", "A2", "2026-12-17T10:00:00");
            return listing;
        },
        result));
    EXPECT_EQ(result.dropped.size(), 2u);
    EXPECT_EQ(IndexedNames(dir), (std::set<std::string>{"1:A2"}));
}

// A listing that failed drops nothing; one asked to stop gives nothing.
TEST(RecordReading, AFailedOrStoppedListingDropsNothing)
{
    for (const KxListing end : {KxListing::Partial, KxListing::Stopped})
    {
        CTempDir dir;
        Save(dir, "1", "A", "2026-12-17T09:00:00");
        Save(dir, "2", "B", "2026-12-17T09:00:00");
        KxScanResult result;
        const bool bRead = Read(
            dir, [end](std::vector<KxFoundFile>&) { return end; }, result);
        EXPECT_EQ(bRead, end == KxListing::Partial);
        EXPECT_EQ(result.rows.size(), bRead ? 2u : 0u);
        EXPECT_EQ(IndexedNames(dir), (std::set<std::string>{"1:A", "2:B"}));
    }
}

// An index that opened but whose rows cannot be read now says so, and
// nothing is taken for gone.
TEST(RecordReading, RowsThatCannotBeReadAreReportedAndNothingDropped)
{
    CTempDir dir;
    Save(dir, "1", "A", "2026-12-17T09:00:00");
    std::filesystem::remove(dir.File("1.jpg"));
    CFaultyVfs vfs;
    CRecordIndex index;  // opened without reading the table's pages
    ASSERT_EQ(index.OpenToWrite(dir.File("records.db"), kBusyMs), KxIndexState::Ready);
    vfs.FailReadsFrom(4096);
    KxScanResult result;
    ASSERT_TRUE(ReadRecords(
        index, [&](std::vector<KxFoundFile>& files) { return ListJpg(dir, files); }, result));
    vfs.FailReadsFrom(-1);
    EXPECT_FALSE(result.bIndexRead);
    EXPECT_NE(IndexStateOf(index.LastCode()), KxIndexState::Ready);
    EXPECT_TRUE(result.dropped.empty());
    EXPECT_EQ(IndexedNames(dir), (std::set<std::string>{"1:A"}));
}

}  // namespace
