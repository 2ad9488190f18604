#include "faulty_vfs.h"
#include "records/RecordIndex.h"
#include "records/quick_check.h"
#include "records/set_aside.h"
#include "records_fixture.h"

#include <gtest/gtest.h>

#include <atomic>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <regex>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{

constexpr int kBusyMs = 300;

void ExpectSetAsideKeeps(const CRecordIndex& index, const std::string& path, const std::string& bytes)
{
    EXPECT_TRUE(index.IsOpen());
    const std::string& aside = index.SetAsidePath();
    EXPECT_TRUE(std::regex_match(aside, std::regex(".*/records\\.db\\.corrupt-[0-9]{8}-[0-9]{6}"))) << aside;
    EXPECT_EQ(ReadBytes(aside), bytes);
    EXPECT_EQ(CRawDb(path).Text("PRAGMA user_version"), "2");
}

TEST(RecordIndexOpen, AFileOfGarbageIsSetAside)
{
    CTempDir dir;
    const std::string path = dir.File("records.db");
    std::string garbage;
    for (int i = 0; i < 4096; ++i)
        garbage += static_cast<char>(i * 7 + 3);
    WriteBytes(path, garbage);
    CRecordIndex index;
    ASSERT_EQ(index.Open(path, kBusyMs), KxIndexState::SetAside);
    ExpectSetAsideKeeps(index, path, garbage);
    EXPECT_TRUE(index.Upsert(SampleRow("1", "A"), "2026-12-17T10:00:00"));
}

// The journal files go with the database; a name taken (a second damaged
// file within the same second) gets a number.
TEST(RecordIndexOpen, SetAsideMovesTheJournalsAndNeverOverwrites)
{
    CTempDir dir;
    const std::string path = dir.File("records.db");
    WriteBytes(path + ".corrupt-20261217-150405", "earlier");
    for (const char* suffix : {"", "-wal", "-shm"})
        WriteBytes(path + suffix, std::string("bytes") + suffix);
    const std::string aside = SetAsideDatabase(path, "20261217-150405");
    EXPECT_EQ(aside, path + ".corrupt-20261217-150405-2");
    for (const char* suffix : {"", "-wal", "-shm"})
    {
        EXPECT_EQ(ReadBytes(aside + suffix), std::string("bytes") + suffix);
        EXPECT_FALSE(std::filesystem::exists(path + suffix)) << suffix;
    }
    EXPECT_EQ(ReadBytes(path + ".corrupt-20261217-150405"), "earlier");
    EXPECT_EQ(SetAsideDatabase(path, "20261217-150405"), "");  // nothing left to move
}

// A journal that cannot follow its database (held open by another program)
// puts the database back: apart, the journal's rows would be lost. A name
// taken between the look and the move is passed over, never replaced.
TEST(RecordIndexOpen, SetAsideIsAllOrNothingAndNeverReplaces)
{
    CTempDir dir;
    const std::string path = dir.File("records.db");
    for (const char* suffix : {"", "-wal", "-shm"})
        WriteBytes(path + suffix, std::string("bytes") + suffix);
    for (const char* stuck : {"-wal", "-shm"})
    {
        auto mover = [stuck](const std::string& from, const std::string& to) {
            const std::string tail = std::string(stuck);
            return from.size() > tail.size() && from.compare(from.size() - tail.size(), tail.size(), tail) == 0
                       ? KxMove::Failed
                       : MoveNoReplace(from, to);
        };
        EXPECT_EQ(SetAsideDatabase(path, "20261217-150405", mover), "") << stuck;
        for (const char* suffix : {"", "-wal", "-shm"})
            EXPECT_EQ(ReadBytes(path + suffix), std::string("bytes") + suffix) << stuck << suffix;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
            EXPECT_EQ(entry.path().string().find("corrupt"), std::string::npos) << entry.path();
    }

    // Another program takes the first free name just before the move.
    bool bFirst = true;
    auto racer = [&](const std::string& from, const std::string& to) {
        if (bFirst)
            WriteBytes(to, "theirs");
        bFirst = false;
        return MoveNoReplace(from, to);
    };
    const std::string aside = SetAsideDatabase(path, "20261217-150405", racer);
    EXPECT_EQ(aside, path + ".corrupt-20261217-150405-2");
    EXPECT_EQ(ReadBytes(path + ".corrupt-20261217-150405"), "theirs");
    EXPECT_EQ(ReadBytes(aside), "bytes");
    EXPECT_EQ(ReadBytes(aside + "-wal"), "bytes-wal");
}

TEST(RecordIndexOpen, QuickCheckAnswersAreDamageOnlyWhenTheyDescribeIt)
{
    const struct
    {
        std::vector<std::string> lines;
        int expected;
    } cases[] = {
        {{"ok"}, SQLITE_OK},
        {{"Tree 2 page 5 cell 0: Rowid 9 out of order"}, SQLITE_CORRUPT},
        {{"*** in database main ***\nPage 7: never used"}, SQLITE_CORRUPT},
        {{"Tree 2 page 3: unable to get the page. error code=11"}, SQLITE_CORRUPT},  // the page itself is damaged
        {{"Tree 2 page 3: unable to get the page. error code=266"}, SQLITE_IOERR},   // SQLITE_IOERR_READ
        {{"Tree 2 page 4: btreeInitPage() returns error code 11",
          "Tree 2 page 5: unable to get the page. error code=10"},
         SQLITE_IOERR},
        {{"Freelist: failed to get page 12"}, SQLITE_IOERR},
        {{}, SQLITE_CORRUPT},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QuickCheckVerdict(c.lines), c.expected) << (c.lines.empty() ? "" : c.lines.back());
}

// An index of nRows sample rows at path, closed again.
void MakeIndex(const std::string& path, int nRows)
{
    CRecordIndex index;
    ASSERT_EQ(index.Open(path, kBusyMs), KxIndexState::Ready);
    for (int i = 0; i < nRows; ++i)
        ASSERT_TRUE(index.Upsert(SampleRow(std::to_string(100000 + i), "A"), "2026-12-17T10:00:00"));
}

// A good header over damaged pages is found by the check at open.
TEST(RecordIndexOpen, DamagedPagesAreSetAside)
{
    CTempDir dir;
    const std::string path = dir.File("records.db");
    MakeIndex(path, 300);
    std::string bytes = ReadBytes(path);
    ASSERT_GT(bytes.size(), 8 * 4096u);
    std::fill(bytes.begin() + 3 * 4096 + 100, bytes.begin() + 6 * 4096, '\xA5');
    WriteBytes(path, bytes);
    CRecordIndex index;
    ASSERT_EQ(index.Open(path, kBusyMs), KxIndexState::SetAside);
    ExpectSetAsideKeeps(index, path, bytes);
}

// Pages that cannot be read just now are no damage: the index is left where
// it is, unavailable for this reading, and found whole at the next.
TEST(RecordIndexOpen, AReadErrorIsNotTakenForDamage)
{
    CTempDir dir;
    const std::string path = dir.File("records.db");
    MakeIndex(path, 300);
    const std::string bytes = ReadBytes(path);
    ASSERT_GT(bytes.size(), 8 * 4096u);
    {
        CFaultyVfs vfs;
        vfs.FailReadsFrom(3 * 4096);
        CRecordIndex index;
        EXPECT_EQ(index.Open(path, kBusyMs), KxIndexState::Failed);
        EXPECT_FALSE(index.IsOpen());
        EXPECT_TRUE(index.SetAsidePath().empty());
    }
    EXPECT_EQ(ReadBytes(path), bytes);
    CRecordIndex index;
    ASSERT_EQ(index.Open(path, kBusyMs), KxIndexState::Ready);
    std::vector<KxRecordRow> rows;
    ASSERT_TRUE(index.AllRows(rows));
    EXPECT_EQ(rows.size(), 300u);
}

// Runs fn in a child process as user nobody, where permissions hold even
// when the tests run as root. The child's exit status, or -1.
template <class Fn>
int RunAsNobody(Fn fn)
{
    const pid_t pid = fork();
    if (pid == 0)
    {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(126);
        _exit(fn());
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// A read-only file, or a folder where the -wal and -shm files cannot be made.
TEST(RecordIndexOpen, AReadOnlyFileOrFolderIsReportedAndLeftAlone)
{
    namespace fs = std::filesystem;
    const fs::perms readAll = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    const fs::perms execAll = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    const fs::perms writeAll = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    for (const fs::perms filePerms : {readAll, readAll | writeAll})
    {
        CTempDir dir;
        const std::string path = dir.File("records.db");
        {
            CRecordIndex index;
            ASSERT_EQ(index.Open(path, kBusyMs), KxIndexState::Ready);
            ASSERT_TRUE(index.Upsert(SampleRow("1", "A"), "2026-12-17T10:00:00"));
        }
        const std::string before = ReadBytes(path);
        fs::remove(path + "-wal");  // kept by the writer; here they are to be made
        fs::remove(path + "-shm");
        fs::permissions(path, filePerms);
        fs::permissions(dir.Path(), readAll | execAll);
        const int status = RunAsNobody([&path, filePerms, writeAll] {
            if ((filePerms & writeAll) == fs::perms::none && open(path.c_str(), O_WRONLY) >= 0)
                return 125;  // permissions do not stop this user
            CRecordIndex index;
            const KxIndexState state = index.Open(path, kBusyMs);
            return static_cast<int>(state) + (index.IsOpen() ? 100 : 0);
        });
        if (status == 125 || status == 126)
            GTEST_SKIP() << "no user here whom file permissions stop from writing";
        EXPECT_EQ(status, static_cast<int>(KxIndexState::ReadOnly)) << static_cast<int>(filePerms);
        EXPECT_EQ(ReadBytes(path), before);
    }
}

TEST(RecordIndexOpen, AWriterHeldElsewhereGivesUpAfterTheBusyTimeout)
{
    CTempDir dir;
    const std::string path = dir.File("records.db");
    CRecordIndex index;
    ASSERT_EQ(index.Open(path, kBusyMs), KxIndexState::Ready);
    CRawDb other(path);
    ASSERT_EQ(other.Exec("BEGIN IMMEDIATE; DELETE FROM records"), SQLITE_OK);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(index.Upsert(SampleRow("1", "A"), "2026-12-17T10:00:00"));
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(kBusyMs * 3 / 4));
    EXPECT_LT(waited, std::chrono::milliseconds(kBusyMs + 5000));
    ASSERT_EQ(other.Exec("COMMIT"), SQLITE_OK);
    EXPECT_TRUE(index.Upsert(SampleRow("1", "A"), "2026-12-17T10:00:00"));
}

// A file another program holds exclusively (rollback journal) cannot even be read.
TEST(RecordIndexOpen, AnExclusiveLockElsewhereIsLocked)
{
    CTempDir dir;
    const std::string path = dir.File("records.db");
    CRawDb other(path);
    ASSERT_EQ(other.Exec("CREATE TABLE t (x); BEGIN EXCLUSIVE; INSERT INTO t VALUES (1)"), SQLITE_OK);
    CRecordIndex index;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(index.Open(path, kBusyMs), KxIndexState::Locked);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(kBusyMs + 5000));
    EXPECT_FALSE(index.IsOpen());
    ASSERT_EQ(other.Exec("COMMIT"), SQLITE_OK);
    EXPECT_EQ(index.Open(path, kBusyMs), KxIndexState::Ready);
}

// The records window's reading gives up a wait for another program as soon
// as the window closes, however long the busy timeout.
TEST(RecordIndexOpen, ACancelEndsAWaitForAnotherProgram)
{
    CTempDir dir;
    const std::string path = dir.File("records.db");
    CRawDb other(path);
    ASSERT_EQ(other.Exec("CREATE TABLE t (x); BEGIN EXCLUSIVE; INSERT INTO t VALUES (1)"), SQLITE_OK);
    constexpr int kLongBusyMs = 30000;
    std::atomic<bool> bCancel{false};
    CRecordIndex index;
    index.SetCancel(&bCancel);
    std::thread canceller([&bCancel] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        bCancel = true;
    });
    const auto start = std::chrono::steady_clock::now();
    const KxIndexState state = index.Open(path, kLongBusyMs);
    const auto waited = std::chrono::steady_clock::now() - start;
    canceller.join();
    EXPECT_NE(state, KxIndexState::Ready);
    EXPECT_FALSE(index.IsOpen());
    EXPECT_LT(waited, std::chrono::milliseconds(kLongBusyMs / 3));
    EXPECT_EQ(index.Open(path, kLongBusyMs), KxIndexState::Failed) << "cancelled before it starts";
}

// The worker and the window may both make the index on first use. A new
// file's switch to WAL happens at one of them; the other waits. The race is
// lost only now and then, so it is run many times.
TEST(RecordIndexOpen, TwoOpeningANewFileAtOnceBothGetIt)
{
    for (int run = 0; run < 50; ++run)
    {
        CTempDir dir;
        const std::string path = dir.File("records.db");
        KxIndexState stateA = KxIndexState::Failed, stateB = KxIndexState::Failed;
        auto opener = [&path](KxIndexState* state) {
            CRecordIndex index;
            *state = index.Open(path, 10000);
        };
        std::thread a(opener, &stateA), b(opener, &stateB);
        a.join();
        b.join();
        ASSERT_EQ(stateA, KxIndexState::Ready) << "run " << run;
        ASSERT_EQ(stateB, KxIndexState::Ready) << "run " << run;
    }
}

// Two connections (the worker's and the window's, or two programs) open and
// write at once: the busy timeout lets each wait its turn.
TEST(RecordIndexOpen, TwoWritersAtOnceBothSucceed)
{
    CTempDir dir;
    const std::string path = dir.File("records.db");
    auto writer = [&path](const char* prefix, bool* ok) {
        CRecordIndex index;
        *ok = index.Open(path, 10000) == KxIndexState::Ready;
        for (int i = 0; *ok && i < 200; ++i)
            *ok = index.Upsert(SampleRow(prefix + std::to_string(1000 + i), prefix), "2026-12-17T10:00:00");
        // Both save the same card too.
        for (int i = 0; *ok && i < 20; ++i)
            *ok = index.Upsert(SampleRow("S" + std::to_string(i), prefix), "2026-12-17T11:00:00");
    };
    bool okA = false, okB = false;
    std::thread a(writer, "A", &okA), b(writer, "B", &okB);
    a.join();
    b.join();
    EXPECT_TRUE(okA);
    EXPECT_TRUE(okB);
    CRawDb raw(path);
    EXPECT_EQ(raw.Text("SELECT count(*) FROM records"), "420");
    EXPECT_EQ(raw.Text("SELECT count(*) FROM records WHERE id_number LIKE 'S%' AND save_count = 2"), "20");
    EXPECT_EQ(raw.Text("PRAGMA integrity_check"), "ok");
}

}  // namespace

// A quick look reads an index of this version and nothing else: it neither
// writes, nor sets aside, nor migrates what it cannot read.
TEST(RecordIndexOpen, OpenToReadOnlyReadsAnIndexOfThisVersion)
{
    CTempDir dir;
    const std::string path = dir.File("records.db");
    MakeIndex(path, 1);
    CRecordIndex look;
    ASSERT_EQ(look.OpenToRead(path, kBusyMs), KxIndexState::Ready);
    std::vector<KxRecordRow> rows;
    ASSERT_TRUE(look.Newest(5, rows));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_FALSE(look.Upsert(SampleRow("2", "B"), "2026-12-17T11:00:00"));
    look.Close();

    CRawDb(path).Exec("PRAGMA user_version = 99");
    EXPECT_EQ(look.OpenToRead(path, kBusyMs), KxIndexState::NewerSchema);
    EXPECT_FALSE(look.IsOpen());

    const std::string garbage(4096, '\x5a');
    WriteBytes(dir.File("garbage.db"), garbage);
    EXPECT_NE(look.OpenToRead(dir.File("garbage.db"), kBusyMs), KxIndexState::Ready);
    EXPECT_EQ(ReadBytes(dir.File("garbage.db")), garbage);
    EXPECT_TRUE(look.SetAsidePath().empty());
    EXPECT_EQ(look.OpenToRead(dir.File("missing.db"), kBusyMs), KxIndexState::Failed);
}

// The journal files stay when the last writer closes, with everything
// written in the database itself, for the next reader to find.
TEST(RecordIndexOpen, TheJournalFilesStayForTheNextReader)
{
    CTempDir dir;
    const std::string path = dir.File("records.db");
    MakeIndex(path, 1);
    EXPECT_TRUE(std::filesystem::exists(path + "-wal"));
    EXPECT_TRUE(std::filesystem::exists(path + "-shm"));
    EXPECT_EQ(std::filesystem::file_size(path + "-wal"), 0u) << "checkpointed at close";
    CRecordIndex look;
    ASSERT_EQ(look.OpenToRead(path, kBusyMs), KxIndexState::Ready);
    std::vector<KxRecordRow> rows;
    ASSERT_TRUE(look.Newest(5, rows));
    ASSERT_EQ(rows.size(), 1u);
}

// A reading asked to stop ends at once: an open asked to stop does not even
// begin (so nothing is checked, nothing set aside), and the reading of every
// row fails within its statement.
TEST(RecordIndexOpen, ACancelledReadingEndsAndSetsNothingAside)
{
    CTempDir dir;
    const std::string path = dir.File("records.db");
    MakeIndex(path, 3000);
    std::atomic<bool> bCancel{true};
    CRecordIndex index;
    index.SetCancel(&bCancel);
    EXPECT_EQ(index.Open(path, kBusyMs), KxIndexState::Failed);
    EXPECT_FALSE(index.IsOpen());
    EXPECT_TRUE(index.SetAsidePath().empty());
    EXPECT_TRUE(std::filesystem::exists(path));

    bCancel = false;
    ASSERT_EQ(index.Open(path, kBusyMs), KxIndexState::Ready);
    std::vector<KxRecordRow> rows;
    bCancel = true;
    EXPECT_FALSE(index.AllRows(rows));
    bCancel = false;
    ASSERT_TRUE(index.AllRows(rows));
    EXPECT_EQ(rows.size(), 3000u);
}

// The window's delete opens the index as it is, to take rows and nothing
// else: no index is made where there was none, none of another version used.
TEST(RecordIndexOpen, OpenToWriteChangesOnlyAnIndexOfThisVersion)
{
    CTempDir dir;
    const std::string path = dir.File("records.db");
    CRecordIndex index;
    EXPECT_NE(index.OpenToWrite(path, kBusyMs), KxIndexState::Ready);
    EXPECT_FALSE(std::filesystem::exists(path));
    MakeIndex(path, 2);
    ASSERT_EQ(index.OpenToWrite(path, kBusyMs), KxIndexState::Ready);
    std::vector<KxRecordRow> rows;
    ASSERT_TRUE(index.AllRows(rows));
    rows.erase(std::remove_if(rows.begin(), rows.end(), [](const KxRecordRow& r) { return r.idNumber != "100000"; }),
               rows.end());
    ASSERT_TRUE(index.Forget(rows));
    index.Close();
    EXPECT_EQ(CRawDb(path).Text("SELECT group_concat(id_number) FROM records"), "100001");
    CRawDb(path).Exec("PRAGMA user_version = 99");
    EXPECT_EQ(index.OpenToWrite(path, kBusyMs), KxIndexState::NewerSchema);
}
