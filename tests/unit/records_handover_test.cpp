// The hand-over log in the records index: who was given which card, when.
#include "records/RecordIndex.h"
#include "records/handover_row.h"
#include "records_fixture.h"

#include <gtest/gtest.h>

namespace
{

constexpr int kBusyMs = 2000;
constexpr char kDesk[] = "https://desk.example.com";
constexpr char kA[] = "11010519491231002X";
constexpr char kB[] = "440524188001010014";

std::string Describe(const std::vector<KxHandoverRow>& rows)
{
    std::string text;
    for (const KxHandoverRow& row : rows)
        text += row.client + " " + row.idNumber + " " + row.firstAt + " " + row.lastAt + " " +
                std::to_string(row.nCount) + "\n";
    return text;
}

TEST(HandoverLog, EachClientAndNumberCountsItsHandOvers)
{
    CTempDir dir;
    CRecordIndex index;
    ASSERT_EQ(index.Open(dir.File("records.db"), kBusyMs), KxIndexState::Ready);
    ASSERT_TRUE(index.NoteHandover(kDesk, kA, "2026-12-18T09:00:00"));
    ASSERT_TRUE(index.NoteHandover("token", kA, "2026-12-18T09:00:01"));
    ASSERT_TRUE(index.NoteHandover(kDesk, kB, "2026-12-18T09:05:00"));
    ASSERT_TRUE(index.NoteHandover(kDesk, kA, "2026-12-18T09:10:00"));
    ASSERT_TRUE(index.NoteHandover(kDesk, kA, "2026-12-18T09:20:00"));

    std::vector<KxHandoverRow> rows;
    ASSERT_TRUE(index.RecentHandovers(10, rows));
    EXPECT_EQ(Describe(rows), std::string(kDesk) + " " + kA + " 2026-12-18T09:00:00 2026-12-18T09:20:00 3\n" + kDesk +
                                  " " + kB + " 2026-12-18T09:05:00 2026-12-18T09:05:00 1\n" + "token " + kA +
                                  " 2026-12-18T09:00:01 2026-12-18T09:00:01 1\n");
    ASSERT_TRUE(index.RecentHandovers(2, rows));
    EXPECT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].idNumber, kB);

    // Another connection sees the same log (the bridge writes on its own).
    CRecordIndex other;
    ASSERT_EQ(other.Open(dir.File("records.db"), kBusyMs), KxIndexState::Ready);
    ASSERT_TRUE(other.RecentHandovers(1, rows));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].nCount, 3);
}

TEST(HandoverLog, NothingIsNotedWithoutAClientANumberOrAnIndex)
{
    CTempDir dir;
    CRecordIndex index;
    EXPECT_FALSE(index.NoteHandover(kDesk, kA, "2026-12-18T09:00:00"));  // not open
    std::vector<KxHandoverRow> rows(1);
    EXPECT_FALSE(index.RecentHandovers(10, rows));
    EXPECT_TRUE(rows.empty());
    ASSERT_EQ(index.Open(dir.File("records.db"), kBusyMs), KxIndexState::Ready);
    EXPECT_FALSE(index.NoteHandover("", kA, "2026-12-18T09:00:00"));
    EXPECT_FALSE(index.NoteHandover(kDesk, "", "2026-12-18T09:00:00"));
    ASSERT_TRUE(index.RecentHandovers(10, rows));
    EXPECT_TRUE(rows.empty());
}

// An index the previous program made gets the log and keeps its records.
TEST(HandoverLog, AnIndexOfVersion1IsMigrated)
{
    CTempDir dir;
    const std::string path = dir.File("records.db");
    {
        CRawDb raw(path);
        ASSERT_EQ(
            raw.Exec("CREATE TABLE records ("
                     " id_number TEXT NOT NULL PRIMARY KEY COLLATE NOCASE,"
                     " name TEXT NOT NULL DEFAULT '', sex TEXT NOT NULL DEFAULT '', nation TEXT NOT NULL DEFAULT '',"
                     " birth_date TEXT NOT NULL DEFAULT '', address TEXT NOT NULL DEFAULT '',"
                     " issuer TEXT NOT NULL DEFAULT '', validity TEXT NOT NULL DEFAULT '',"
                     " file_name TEXT NOT NULL DEFAULT '', first_saved TEXT NOT NULL, last_saved TEXT NOT NULL,"
                     " save_count INTEGER NOT NULL DEFAULT 1);"
                     "CREATE INDEX records_last_saved ON records (last_saved);"
                     "INSERT INTO records (id_number, name, first_saved, last_saved)"
                     " VALUES ('11010519491231002X', 'A', '2026-01-01T00:00:00', '2026-01-01T00:00:00');"
                     "PRAGMA user_version = 1"),
            SQLITE_OK);
    }
    CRecordIndex look;
    EXPECT_EQ(look.OpenToRead(path, kBusyMs), KxIndexState::Failed);  // not yet of this version

    CRecordIndex index;
    ASSERT_EQ(index.Open(path, kBusyMs), KxIndexState::Ready);
    EXPECT_EQ(CRawDb(path).Text("PRAGMA user_version"), "2");
    std::vector<KxRecordRow> records;
    ASSERT_TRUE(index.AllRows(records));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].name, "A");
    ASSERT_TRUE(index.NoteHandover("token", kA, "2026-12-18T09:00:00"));
    std::vector<KxHandoverRow> rows;
    ASSERT_TRUE(index.RecentHandovers(10, rows));
    EXPECT_EQ(rows.size(), 1u);
    EXPECT_EQ(look.OpenToRead(path, kBusyMs), KxIndexState::Ready);
}

// One read's pushes to every socket are one commit: a note the log refuses
// takes the whole batch with it, and nothing of it is left behind.
TEST(HandoverLog, ABatchIsCommittedWholeOrNotAtAll)
{
    CTempDir dir;
    CRecordIndex index;
    ASSERT_EQ(index.Open(dir.File("records.db"), kBusyMs), KxIndexState::Ready);
    ASSERT_TRUE(index.NoteHandovers({{kDesk, kA, "2026-12-18T09:00:00"},
                                     {"token", kA, "2026-12-18T09:00:00"},
                                     {kDesk, kA, "2026-12-18T09:00:01"}}));
    std::vector<KxHandoverRow> rows;
    ASSERT_TRUE(index.RecentHandovers(10, rows));
    EXPECT_EQ(Describe(rows), std::string(kDesk) + " " + kA + " 2026-12-18T09:00:00 2026-12-18T09:00:01 2\n" +
                                  "token " + kA + " 2026-12-18T09:00:00 2026-12-18T09:00:00 1\n");

    const std::vector<KxHandoverNote> bad[] = {
        {{kDesk, kB, "2026-12-18T09:01:00"}, {"", kB, "2026-12-18T09:01:00"}},
        {{"token", kB, "2026-12-18T09:01:00"}, {kDesk, "", "2026-12-18T09:01:00"}},
    };
    for (const auto& notes : bad)
        EXPECT_FALSE(index.NoteHandovers(notes));
    std::vector<KxHandoverRow> after;
    ASSERT_TRUE(index.RecentHandovers(10, after));
    EXPECT_EQ(Describe(after), Describe(rows));
}

// Another program's write lock: the log cannot be written now, and says so
// after its wait, changing nothing; once let go it can again.
TEST(HandoverLog, CanWriteWhileNoOtherWriterHoldsTheIndex)
{
    CTempDir dir;
    CRecordIndex index;
    EXPECT_FALSE(index.CanWrite());  // not open
    ASSERT_EQ(index.Open(dir.File("records.db"), 100), KxIndexState::Ready);
    EXPECT_TRUE(index.CanWrite());
    CRawDb other(dir.File("records.db"));
    ASSERT_EQ(other.Exec("BEGIN IMMEDIATE"), SQLITE_OK);
    EXPECT_FALSE(index.CanWrite());
    EXPECT_FALSE(index.NoteHandovers({{kDesk, kA, "2026-12-18T09:00:00"}}));
    ASSERT_EQ(other.Exec("COMMIT"), SQLITE_OK);
    EXPECT_TRUE(index.CanWrite());
    EXPECT_TRUE(index.NoteHandovers({{kDesk, kA, "2026-12-18T09:00:00"}}));
    std::vector<KxHandoverRow> rows;
    ASSERT_TRUE(index.RecentHandovers(10, rows));
    EXPECT_EQ(rows.size(), 1u);
}

TEST(HandoverLog, TheNumberIsMaskedBetweenItsEnds)
{
    const std::pair<const char*, const char*> cases[] = {
        {"44030019900101002X", "4403**********002X"},
        {"440300900101002", "4403*******1002"},  // a 15-digit number of the first cards
        {"123456789", "1234*6789"},
        {"12345678", "********"},
        {"1", "*"},
        {"", ""},
    };
    for (const auto& [id, masked] : cases)
        EXPECT_EQ(MaskIdNumber(id), masked) << id;
}

}  // namespace
