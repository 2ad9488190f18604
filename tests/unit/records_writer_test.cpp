#include "faulty_vfs.h"
#include "records/RecordWriter.h"
#include "records_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>

namespace
{

using namespace std::chrono_literals;
constexpr int kBusyMs = 1500;
constexpr auto kRetryAfter = 5s;

// A clock the test moves by hand.
struct CFakeClock
{
    std::chrono::steady_clock::time_point now{std::chrono::hours(1)};
    CRecordWriter::Clock Fn()
    {
        return [this] { return now; };
    }
};

std::map<std::string, std::string> Rows(const std::string& path)
{
    CRecordIndex index;
    std::vector<KxRecordRow> rows;
    EXPECT_EQ(index.OpenToRead(path, kBusyMs), KxIndexState::Ready);
    EXPECT_TRUE(index.AllRows(rows));
    std::map<std::string, std::string> byId;
    for (const KxRecordRow& row : rows)
        byId[row.idNumber] = row.name + "@" + row.lastSaved;
    return byId;
}

template <class Fn>
std::chrono::milliseconds Timed(Fn fn)
{
    const auto start = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
}

// Another program holds the index: the first save waits its busy time, the
// next ones none until the pause is over; nothing saved is forgotten.
TEST(RecordWriter, AnIndexHeldElsewhereCostsOneWaitAndForgetsNoSave)
{
    CTempDir dir;
    const std::string path = dir.File("records.db");
    CFakeClock clock;
    CRecordWriter writer(kBusyMs, kRetryAfter, clock.Fn());
    writer.Saved(path, SampleRow("1", "A"), "2026-12-17T09:00:00");
    ASSERT_EQ(writer.Waiting(), 0u);

    CRawDb other(path);
    ASSERT_EQ(other.Exec("BEGIN IMMEDIATE; DELETE FROM records WHERE id_number = 'none'"), SQLITE_OK);
    EXPECT_GE(Timed([&] { writer.Saved(path, SampleRow("2", "B"), "2026-12-17T09:01:00"); }), kBusyMs * 3 / 4 * 1ms);
    EXPECT_LT(Timed([&] { writer.Saved(path, SampleRow("3", "C"), "2026-12-17T09:02:00"); }), kBusyMs / 2 * 1ms);
    EXPECT_EQ(writer.Waiting(), 2u);
    ASSERT_EQ(other.Exec("COMMIT"), SQLITE_OK);

    clock.now += kRetryAfter - 1s;
    writer.Saved(path, SampleRow("1", "A2"), "2026-12-17T09:03:00");
    EXPECT_EQ(writer.Waiting(), 3u) << "still paused";
    clock.now += 1s;
    writer.Saved(path, SampleRow("4", "D"), "2026-12-17T09:04:00");
    EXPECT_EQ(writer.Waiting(), 0u);
    const std::map<std::string, std::string> expected = {{"1", "A2@2026-12-17T09:03:00"},
                                                         {"2", "B@2026-12-17T09:01:00"},
                                                         {"3", "C@2026-12-17T09:02:00"},
                                                         {"4", "D@2026-12-17T09:04:00"}};
    EXPECT_EQ(Rows(path), expected);
}

// After a failure that is not a wait (here every read and write fails), the
// connection is let go, so that nothing holds the file, and the next attempt
// opens it afresh and writes what waited.
TEST(RecordWriter, ABrokenConnectionIsClosedAndOpenedAgain)
{
    CTempDir dir;
    const std::string path = dir.File("records.db");
    CFakeClock clock;
    CFaultyVfs vfs;  // under the writer's connection
    CRecordWriter writer(kBusyMs, kRetryAfter, clock.Fn());
    writer.Saved(path, SampleRow("1", "A"), "2026-12-17T09:00:00");
    ASSERT_TRUE(writer.IsOpen());
    vfs.FailAll(true);
    writer.Saved(path, SampleRow("2", "B"), "2026-12-17T09:01:00");
    EXPECT_FALSE(writer.IsOpen());
    EXPECT_EQ(writer.Waiting(), 1u);
    vfs.FailAll(false);
    clock.now += kRetryAfter;
    writer.Saved(path, SampleRow("3", "C"), "2026-12-17T09:02:00");
    EXPECT_TRUE(writer.IsOpen());
    EXPECT_EQ(writer.Waiting(), 0u);
    EXPECT_EQ(Rows(path).size(), 3u);
}

}  // namespace
