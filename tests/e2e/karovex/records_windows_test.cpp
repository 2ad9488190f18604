// The records index on Windows's own file semantics, in this process: a
// file another program holds with no sharing, which SQLite's Windows layer
// retries on open, and a journal that cannot be moved with its database.
#include <windows.h>

#include <chrono>

#include <gtest/gtest.h>

#include "records/RecordIndex.h"
#include "records/RecordWriter.h"
#include "testfiles.h"

namespace
{

using Clock = std::chrono::steady_clock;

// A file held open by "another program": no sharing at all.
class CHeldFile
{
public:
    explicit CHeldFile(const std::string& path)
        : m_hFile(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr))
    {
    }
    ~CHeldFile()
    {
        if (m_hFile != INVALID_HANDLE_VALUE)
            CloseHandle(m_hFile);
    }
    CHeldFile(const CHeldFile&) = delete;
    CHeldFile& operator=(const CHeldFile&) = delete;
    bool IsHeld() const { return m_hFile != INVALID_HANDLE_VALUE; }

private:
    HANDLE m_hFile;
};

KxRecordRow Row(const std::string& id)
{
    KxRecordRow row;
    row.idNumber = id;
    row.name = "N" + id;
    row.fileName = id + ".jpg";
    return row;
}

template <class Fn>
long long MsOf(Fn fn)
{
    const auto start = Clock::now();
    fn();
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Opening a file held unshared gives up after a few short retries, not after
// SQLite's default ten (1.4 s), whatever the busy timeout; a save then costs
// the worker that once, and nothing while the index is left alone.
TEST(RecordIndexWindows, AFileHeldUnsharedIsInUseAtOnce)
{
    e2e::CTempFolder folder;
    const std::string path = folder.File("records.db");
    {
        CRecordIndex index;
        ASSERT_EQ(index.Open(path, 200), KxIndexState::Ready);
        ASSERT_TRUE(index.Upsert(Row("1"), "2026-12-17T09:00:00"));
    }
    CHeldFile held(path);
    ASSERT_TRUE(held.IsHeld());
    CRecordIndex index;
    KxIndexState state = KxIndexState::Ready;
    const long long openMs = MsOf([&] { state = index.Open(path, 200); });
    EXPECT_EQ(state, KxIndexState::Locked);
    EXPECT_LT(openMs, 1000) << "SQLite's open retries are bounded where it is built";

    CRecordWriter writer(750, std::chrono::seconds(5));
    const long long firstMs = MsOf([&] { writer.Saved(path, Row("2"), "2026-12-17T09:01:00"); });
    const long long secondMs = MsOf([&] { writer.Saved(path, Row("3"), "2026-12-17T09:02:00"); });
    EXPECT_LT(firstMs, 1000);
    // Trying the file again would sleep 90 ms in SQLite's retries alone.
    EXPECT_LT(secondMs, 45) << "left alone after it failed";
    EXPECT_EQ(writer.Waiting(), 2u);
    std::printf("open of a held index: %lld ms; saves: %lld ms, then %lld ms\n", openMs, firstMs, secondMs);
}

// A damaged index whose -wal another program holds cannot be set aside
// whole: the database stays where it was, with its journal, for later.
TEST(RecordIndexWindows, ADamagedIndexWhoseJournalIsHeldStaysInPlace)
{
    e2e::CTempFolder folder;
    const std::string path = folder.File("records.db");
    std::string garbage;
    for (int i = 0; i < 4096; ++i)
        garbage += static_cast<char>(i * 7 + 3);
    ASSERT_TRUE(e2e::WriteTextFile(path, garbage));
    ASSERT_TRUE(e2e::WriteTextFile(path + "-wal", "journal"));
    {
        CHeldFile held(path + "-wal");
        ASSERT_TRUE(held.IsHeld());
        CRecordIndex index;
        EXPECT_EQ(index.Open(path, 200), KxIndexState::Failed);
        EXPECT_FALSE(index.IsOpen());
        EXPECT_EQ(e2e::ReadTextFile(path), garbage);
        for (const std::string& name : e2e::FolderEntries(folder.Path()))
            EXPECT_EQ(name.find("corrupt"), std::string::npos) << name;
    }
    EXPECT_EQ(e2e::ReadTextFile(path + "-wal"), "journal");
    CRecordIndex index;
    EXPECT_EQ(index.Open(path, 200), KxIndexState::SetAside) << "once the journal is free";
    EXPECT_EQ(e2e::ReadTextFile(index.SetAsidePath()), garbage);
}

}  // namespace
