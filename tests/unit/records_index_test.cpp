#include "records/RecordIndex.h"
#include "records/record_query.h"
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
    EXPECT_EQ(raw.Text("PRAGMA user_version"), "1");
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
    EXPECT_EQ(CRawDb(dir.File("records.db")).Text("PRAGMA user_version"), "1");
}

TEST(RecordIndex, ANewerSchemaIsLeftUntouched)
{
    CTempDir dir;
    const std::string path = dir.File("records.db");
    {
        CRawDb raw(path);
        ASSERT_EQ(raw.Exec("CREATE TABLE records (id_number TEXT, future TEXT); PRAGMA user_version = 2"), SQLITE_OK);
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
    KxRecordRow second = first;
    second.name = u8"张三丰";
    second.address = u8"新住址";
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
    EXPECT_EQ(row.name, second.name);
    EXPECT_EQ(row.address, second.address);
    EXPECT_EQ(row.nation, first.nation);
    EXPECT_EQ(row.validity, first.validity);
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

// The index's SQL and MatchesSearch answer every search alike.
TEST(RecordIndex, SearchIsLiteralAndAgreesWithMatchesSearch)
{
    CTempDir dir;
    CRecordIndex index;
    ASSERT_EQ(index.Open(dir.File("records.db"), kBusyMs), KxIndexState::Ready);
    const std::string longName(200, 'N');
    const std::vector<KxRecordRow> stored = {SampleRow("11010519491231002X", u8"张三"),
                                             SampleRow("110105194912310035", u8"李%四"),
                                             SampleRow("44030119800101123X", u8"王_五"),
                                             SampleRow("44030119800101124A", u8"王x五"),
                                             SampleRow("5", "O'Brien"),
                                             SampleRow("6", u8"\"引号\""),
                                             SampleRow("7", "a\\b"),
                                             SampleRow("8", "Anna"),
                                             SampleRow("9", longName)};
    for (const KxRecordRow& row : stored)
        ASSERT_TRUE(index.Upsert(row, "2026-12-17T10:00:00"));

    const std::vector<std::pair<std::string, std::set<std::string>>> cases = {
        {"", Ids(stored)},
        {"002x", {"11010519491231002X"}},
        {"002X", {"11010519491231002X"}},
        {"x", {"11010519491231002X", "44030119800101123X", "44030119800101124A"}},
        {"1101051949", {"11010519491231002X", "110105194912310035"}},
        {"%", {"110105194912310035"}},
        {"_", {"44030119800101123X"}},
        {u8"王_五", {"44030119800101123X"}},
        {"'", {"5"}},
        {"\"", {"6"}},
        {"\\", {"7"}},
        {u8"张", {"11010519491231002X"}},
        {"Ann", {"8"}},
        {"anna", {}},  // names compare byte for byte
        {longName, {"9"}},
        {std::string(200, '1'), {}},
    };
    std::vector<KxRecordRow> rows;  // one for all: each query reuses the last one's rows
    for (const auto& [search, expected] : cases)
    {
        ASSERT_TRUE(index.Query(search, "", rows)) << search;
        EXPECT_EQ(Ids(rows), expected) << search;
        std::set<std::string> inMemory;
        for (const KxRecordRow& row : stored)
            if (MatchesSearch(row, search))
                inMemory.insert(row.idNumber);
        EXPECT_EQ(inMemory, expected) << search;
    }
}

TEST(RecordIndex, QueryKeepsThePeriodNewestFirst)
{
    CTempDir dir;
    CRecordIndex index;
    ASSERT_EQ(index.Open(dir.File("records.db"), kBusyMs), KxIndexState::Ready);
    ASSERT_TRUE(index.Upsert(SampleRow("1", "A"), "2026-12-16T23:59:59"));
    ASSERT_TRUE(index.Upsert(SampleRow("2", "A"), "2026-12-17T00:00:00"));
    ASSERT_TRUE(index.Upsert(SampleRow("3", "A"), "2026-12-17T15:04:05"));
    ASSERT_TRUE(index.Upsert(SampleRow("4", "A"), "2026-11-01T08:00:00"));
    std::vector<KxRecordRow> rows;
    ASSERT_TRUE(index.Query("", PeriodCutoff(KxPeriod::Today, 2026, 12, 17), rows));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].idNumber, "3");
    EXPECT_EQ(rows[1].idNumber, "2");
    ASSERT_TRUE(index.Query("", PeriodCutoff(KxPeriod::All, 2026, 12, 17), rows));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[3].idNumber, "4");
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

TEST(RecordIndex, RemoveDropsTheGivenRows)
{
    CTempDir dir;
    CRecordIndex index;
    ASSERT_EQ(index.Open(dir.File("records.db"), kBusyMs), KxIndexState::Ready);
    for (const char* id : {"1", "2", "3"})
        ASSERT_TRUE(index.Upsert(SampleRow(id, "A"), "2026-12-17T10:00:00"));
    ASSERT_TRUE(index.Remove({"1", "3", "404"}));
    std::vector<KxRecordRow> rows;
    ASSERT_TRUE(index.AllRows(rows));
    EXPECT_EQ(Ids(rows), (std::set<std::string>{"2"}));
}

}  // namespace
