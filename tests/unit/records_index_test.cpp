#include "records/RecordIndex.h"
#include "records_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace
{

constexpr int kBusyMs = 2000;

TEST(RecordIndex, ANewIndexHasTheSchemaInWalMode)
{
    CTempDir dir;
    CRecordIndex index;
    ASSERT_EQ(index.Open(dir.File("records.db"), kBusyMs), KxIndexState::Ready);
    EXPECT_TRUE(index.IsOpen());
    CRawDb raw(dir.File("records.db"));
    EXPECT_EQ(raw.Text("PRAGMA user_version"), "2");
    EXPECT_EQ(raw.Text("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(raw.Text("SELECT name FROM sqlite_master WHERE type = 'index' AND sql LIKE '%last_saved%'"),
              "records_last_saved");
    // Opening again migrates nothing and keeps the rows.
    ASSERT_TRUE(index.Upsert(SampleRow("1", "A"), "2026-12-17T10:00:00"));
    CRecordIndex again;
    ASSERT_EQ(again.Open(dir.File("records.db"), kBusyMs), KxIndexState::Ready);
    std::vector<KxRecordRow> rows;
    ASSERT_TRUE(again.AllRows(rows));
    EXPECT_EQ(rows.size(), 1u);
}

// An empty file is a database of version 0: it gets the schema.
TEST(RecordIndex, AnEmptyFileIsMigrated)
{
    CTempDir dir;
    WriteBytes(dir.File("records.db"), "");
    CRecordIndex index;
    ASSERT_EQ(index.Open(dir.File("records.db"), kBusyMs), KxIndexState::Ready);
    EXPECT_TRUE(index.Upsert(SampleRow("11010519491231002X", "A"), "2026-12-17T10:00:00"));
    EXPECT_EQ(CRawDb(dir.File("records.db")).Text("PRAGMA user_version"), "2");
}

TEST(RecordIndex, ANewerSchemaIsLeftUntouched)
{
    CTempDir dir;
    const std::string path = dir.File("records.db");
    {
        CRawDb raw(path);
        ASSERT_EQ(raw.Exec("CREATE TABLE records (id_number TEXT, future TEXT); PRAGMA user_version = 3"), SQLITE_OK);
    }
    const std::string before = ReadBytes(path);
    CRecordIndex index;
    EXPECT_EQ(index.Open(path, kBusyMs), KxIndexState::NewerSchema);
    EXPECT_FALSE(index.IsOpen());
    EXPECT_FALSE(index.Upsert(SampleRow("1", "A"), "2026-12-17T10:00:00"));
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
}

TEST(RecordIndex, ASecondSaveUpdatesTheRowAndCountsIt)
{
    CTempDir dir;
    CRecordIndex index;
    ASSERT_EQ(index.Open(dir.File("records.db"), kBusyMs), KxIndexState::Ready);
    KxRecordRow first = SampleRow("11010519491231002X", u8"张三");
    ASSERT_TRUE(index.Upsert(first, "2026-12-01T09:00:00"));
    // A renewed card: every field the main window shows may differ.
    KxRecordRow second = first;
    second.name = u8"张三丰";
    second.sex = u8"女";
    second.nation = u8"回";
    second.birthDate = "1949-12-30";
    second.address = u8"新住址";
    second.issuer = u8"新签发机关";
    second.validity = u8"2020.01.01-长期";
    ASSERT_TRUE(index.Upsert(second, "2026-12-17T15:04:05"));
    // The number in another case is the same file on Windows, so the same row.
    KxRecordRow lower = second;
    lower.idNumber = "11010519491231002x";
    ASSERT_TRUE(index.Upsert(lower, "2026-12-17T16:00:00"));

    std::vector<KxRecordRow> rows;
    ASSERT_TRUE(index.AllRows(rows));
    ASSERT_EQ(rows.size(), 1u);
    const KxRecordRow& row = rows[0];
    EXPECT_EQ(row.idNumber, "11010519491231002X");
    for (auto field : {&KxRecordRow::name, &KxRecordRow::sex, &KxRecordRow::nation, &KxRecordRow::birthDate,
                       &KxRecordRow::address, &KxRecordRow::issuer, &KxRecordRow::validity})
        EXPECT_EQ(row.*field, second.*field);
    EXPECT_EQ(row.firstSaved, "2026-12-01T09:00:00");
    EXPECT_EQ(row.lastSaved, "2026-12-17T16:00:00");
    EXPECT_EQ(row.nSaveCount, 3);
    EXPECT_TRUE(row.bIndexed);
}

// A number that could not name a record file is never indexed.
TEST(RecordIndex, UnsafeNumbersAreRefused)
{
    CTempDir dir;
    CRecordIndex index;
    ASSERT_EQ(index.Open(dir.File("records.db"), kBusyMs), KxIndexState::Ready);
    for (const char* bad : {"", "..\\x", "CON", "1'; DROP TABLE records; --"})
        EXPECT_FALSE(index.Upsert(SampleRow(bad, "A"), "2026-12-17T10:00:00")) << bad;
    std::vector<KxRecordRow> rows;
    ASSERT_TRUE(index.AllRows(rows));
    EXPECT_TRUE(rows.empty());
}

std::set<std::string> Ids(const std::vector<KxRecordRow>& rows)
{
    std::set<std::string> ids;
    for (const KxRecordRow& row : rows)
        ids.insert(row.idNumber);
    return ids;
}

// The first page of a long list: the rows saved last, newest first.
TEST(RecordIndex, NewestGivesTheRowsSavedLast)
{
    CTempDir dir;
    CRecordIndex index;
    ASSERT_EQ(index.Open(dir.File("records.db"), kBusyMs), KxIndexState::Ready);
    ASSERT_TRUE(index.Upsert(SampleRow("1", "A"), "2026-12-16T23:59:59"));
    ASSERT_TRUE(index.Upsert(SampleRow("2", "A"), "2026-12-17T15:04:05"));
    ASSERT_TRUE(index.Upsert(SampleRow("3", "A"), "2026-11-01T08:00:00"));
    ASSERT_TRUE(index.Upsert(SampleRow("1", "A"), "2026-12-17T16:00:00"));  // saved again: newest now
    std::vector<KxRecordRow> rows;
    ASSERT_TRUE(index.Newest(2, rows));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].idNumber, "1");
    EXPECT_EQ(rows[1].idNumber, "2");
    ASSERT_TRUE(index.Newest(10, rows));
    EXPECT_EQ(rows.size(), 3u);
}

// A row planted by hand under a number that names no record (a path, a
// quote for a command line) is never handed out, first page or whole list.
TEST(RecordIndex, RowsWithUnsafeNumbersAreNeverRead)
{
    CTempDir dir;
    const std::string path = dir.File("records.db");
    CRecordIndex index;
    ASSERT_EQ(index.Open(path, kBusyMs), KxIndexState::Ready);
    ASSERT_TRUE(index.Upsert(SampleRow("11010519491231002X", "A"), "2026-12-17T10:00:00"));
    CRawDb raw(path);
    for (const char* id : {"..\\..\\Users\\Public\\x.docx", "1\" /select,C:\\x", "CON"})
        ASSERT_EQ(raw.Exec(std::string("INSERT INTO records (id_number, first_saved, last_saved) VALUES ('") + id +
                           "', '9999', '9999')"),
                  SQLITE_OK);
    ASSERT_EQ(raw.Exec("INSERT INTO records (id_number, first_saved, last_saved)"
                       " VALUES (CAST(X'2E2E5C782E646F6378003132' AS TEXT), '9999', '9999')"),  // ..\x.docx, NUL, 12
              SQLITE_OK);
    ASSERT_EQ(raw.Text("SELECT count(*) FROM records"), "5");
    std::vector<KxRecordRow> rows;
    ASSERT_TRUE(index.Newest(10, rows));
    EXPECT_EQ(Ids(rows), (std::set<std::string>{"11010519491231002X"}));
    ASSERT_TRUE(index.AllRows(rows));
    EXPECT_EQ(Ids(rows), (std::set<std::string>{"11010519491231002X"}));
}

// A row is forgotten only while it is the row that was read (by the
// reconciliation, or listed when the operator deleted it), and none of its
// text stays in the file's free pages.
TEST(RecordIndex, ForgetSparesARowSavedAgainAndLeavesNoText)
{
    CTempDir dir;
    const std::string path = dir.File("records.db");
    CRecordIndex index;
    ASSERT_EQ(index.Open(path, kBusyMs), KxIndexState::Ready);
    ASSERT_TRUE(index.Upsert(SampleRow("1", "A"), "2026-12-17T10:00:00"));
    ASSERT_TRUE(index.Upsert(SampleRow("2", "B"), "2026-12-17T10:00:00"));
    std::vector<KxRecordRow> read;
    ASSERT_TRUE(index.AllRows(read));
    ASSERT_TRUE(index.Upsert(SampleRow("2", "B"), "2026-12-17T10:00:09"));  // saved again meanwhile
    ASSERT_TRUE(index.Forget(read));
    std::vector<KxRecordRow> rows;
    ASSERT_TRUE(index.AllRows(rows));
    EXPECT_EQ(Ids(rows), (std::set<std::string>{"2"}));

    const std::string secret = "QZXJVKWPLMNBVCXZASDF";
    KxRecordRow holder = SampleRow("3", secret);
    holder.address = secret + secret;
    ASSERT_TRUE(index.Upsert(holder, "2026-12-17T11:00:00"));
    ASSERT_TRUE(index.AllRows(read));
    ASSERT_TRUE(index.Forget(read));
    index.Close();  // the last writer folds the journal into the file
    EXPECT_EQ(ReadBytes(path).find(secret), std::string::npos);
    EXPECT_EQ(ReadBytes(path + "-wal").find(secret), std::string::npos);
    EXPECT_EQ(CRawDb(path).Text("SELECT count(*) FROM records"), "0");
}

}  // namespace
