// The records window over an index it cannot use as it is (damaged, from a
// newer program, read-only, locked), over no records folder at all, and the
// index written by two programs saving into one folder at once.
#include "records_run.h"

#include <algorithm>

#include "records/SqliteDb.h"

using namespace uidrv;

namespace
{

const char kIdA[] = "110105198806150315";
const char kIdB[] = "64010419580923024X";

enum class Damage
{
    Garbage,      // not a database at all
    NewerSchema,  // user_version above the program's
    ReadOnly,     // the file's read-only attribute
    OpenedAlone,  // another process holds the file with no sharing
    LockedBySqlite,
};

struct BadIndexCase
{
    const char* name;
    Damage damage;
    const char* notice;
};

void PrintTo(const BadIndexCase& c, std::ostream* os)
{
    *os << c.name;
}

class BadIndexRun : public RecordsRun, public ::testing::WithParamInterface<BadIndexCase>
{
protected:
    void TearDown() override
    {
        if (m_hHeld != INVALID_HANDLE_VALUE)
            CloseHandle(m_hHeld);
        m_hHeld = INVALID_HANDLE_VALUE;
        m_lock.Close();
        SetFileAttributesA(IndexPath().c_str(), FILE_ATTRIBUTE_NORMAL);  // so that the folder can go
    }

    bool Break(Damage damage)
    {
        switch (damage)
        {
        case Damage::Garbage:
            return e2e::WriteTextFile(IndexPath(), Garbage());
        case Damage::NewerSchema:
            return SetUserVersion(99);
        case Damage::ReadOnly:
            return SetFileAttributesA(IndexPath().c_str(), FILE_ATTRIBUTE_READONLY) != FALSE;
        case Damage::OpenedAlone:
            m_hHeld =
                CreateFileA(IndexPath().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
            return m_hHeld != INVALID_HANDLE_VALUE;
        case Damage::LockedBySqlite:
            // An exclusive lock that WAL readers cannot share either.
            return m_lock.Open(AnsiToUtf8(IndexPath()), SQLITE_OPEN_READWRITE) == SQLITE_OK &&
                   m_lock.Exec("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE;") == SQLITE_OK;
        }
        return false;
    }

    static bool CanWrite(const std::string& path)
    {
        const HANDLE hFile = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                         OPEN_EXISTING, 0, nullptr);
        if (hFile == INVALID_HANDLE_VALUE)
            return false;
        CloseHandle(hFile);
        return true;
    }

    static std::string Garbage()
    {
        std::string bytes;
        for (int i = 0; i < 4096; ++i)
            bytes += static_cast<char>(i * 7 + 3);
        return bytes;
    }

    bool SetUserVersion(int version)
    {
        CSqliteDb db;
        return db.Open(AnsiToUtf8(IndexPath()), SQLITE_OPEN_READWRITE) == SQLITE_OK &&
               db.Exec(("PRAGMA user_version = " + std::to_string(version)).c_str()) == SQLITE_OK;
    }

    // The databases set aside beside the index (their -wal and -shm files
    // go with them).
    std::vector<std::string> SetAside() const
    {
        const auto isJournal = [](const std::string& name) {
            return name.size() > 4 &&
                   (name.compare(name.size() - 4, 4, "-wal") == 0 || name.compare(name.size() - 4, 4, "-shm") == 0);
        };
        std::vector<std::string> names;
        for (const std::string& name : e2e::FolderEntries(AppDir() + "CardBmp"))
            if (name.rfind("records.db.corrupt-", 0) == 0 && !isJournal(name))
                names.push_back(name);
        return names;
    }

    HANDLE m_hHeld = INVALID_HANDLE_VALUE;
    CSqliteDb m_lock;
};

}  // namespace

// The records are still listed, from their files (number and time), with a
// note of what became of the index; an index the program may not touch is
// left as it was, a damaged one is kept aside whole and a new one made.
TEST_P(BadIndexRun, FilesAreListedWithANote)
{
    const BadIndexCase& c = GetParam();
    ASSERT_TRUE(PutRecords({{kIdA, "李明轩", "1988-06-15", 3600}, {kIdB, "马秀兰", "1958-09-23", 2 * 3600}}));
    // Read before a lock keeps the test out too.
    std::string bytes = e2e::ReadTextFile(IndexPath());
    ASSERT_TRUE(Break(c.damage));
    if (c.damage == Damage::ReadOnly && CanWrite(IndexPath()))
        GTEST_SKIP() << "precondition: the read-only attribute holds no one back here (Wine under root)";
    if (c.damage == Damage::Garbage || c.damage == Damage::NewerSchema)
        bytes = e2e::ReadTextFile(IndexPath());
    ASSERT_TRUE(Start(CScenario().Poll("-2 repeat")));
    ASSERT_TRUE(OpenRecords());

    EXPECT_TRUE(WaitIds({kIdA, kIdB})) << ::testing::PrintToString(Rows());
    EXPECT_EQ(Rows(), (std::vector<ListRow>{{kIdA, "", "", "", ShownTime(3600)}, {kIdB, "", "", "", ShownTime(7200)}}));
    EXPECT_EQ(Notice(), std::string("共 2 条记录    ") + c.notice);
    if (c.damage == Damage::Garbage)
    {
        const std::vector<std::string> aside = SetAside();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(e2e::ReadTextFile(AppDir() + "CardBmp\\" + aside[0]), bytes);
        EXPECT_EQ(IntegrityCheck(), "ok");
        EXPECT_TRUE(IndexedIds().empty());
        return;
    }
    EXPECT_TRUE(SetAside().empty());
    TearDown();  // let go of the file to read it
    EXPECT_EQ(e2e::ReadTextFile(IndexPath()), bytes) << "left as it was";
}

const BadIndexCase kBadIndexCases[] = {
    {"Garbage", Damage::Garbage, "记录索引已损坏，已另存并重建"},
    {"NewerSchema", Damage::NewerSchema, "记录索引来自更新的版本，只列出记录文件"},
    {"ReadOnly", Damage::ReadOnly, "记录索引只读，只列出记录文件"},
    {"OpenedAlone", Damage::OpenedAlone, "记录索引正被其他程序使用，只列出记录文件"},
    {"LockedBySqlite", Damage::LockedBySqlite, "记录索引正被其他程序使用，只列出记录文件"},
};

INSTANTIATE_TEST_SUITE_P(Index, BadIndexRun, ::testing::ValuesIn(kBadIndexCases),
                         [](const auto& info) { return std::string(info.param.name); });

// No records folder: nothing listed, nothing to say about an index, and
// the folder is not made by looking.
TEST_F(RecordsRun, NoRecordFolderListsNothing)
{
    ASSERT_TRUE(Start(CScenario().Poll("-2 repeat")));
    ASSERT_TRUE(OpenRecords());
    EXPECT_EQ(Ids(), std::vector<std::string>{});
    EXPECT_EQ(Notice(), "共 0 条记录");
    ASSERT_TRUE(PressKey(m_hwndRecords, VK_F5));
    EXPECT_TRUE(WaitNotice("共 0 条记录")) << Notice();
    EXPECT_FALSE(e2e::FileExists(AppDir() + "CardBmp"));
}

// Two copies of the program in one folder (two sessions of an all-users
// install on a shared server), each with a card, saving at the
// same moment again and again from the first save on (the index is made by
// whichever comes first): every save is counted and the index stays whole.
TEST_F(RecordsRun, TwoProgramsSaveIntoOneIndexAtOnce)
{
    ASSERT_TRUE(MakeRecordFolder());
    ASSERT_TRUE(Start(CScenario().Card("A", kCardA).Poll("1:A -2 repeat")));
    CScenario second;
    second.Card("B", {{"Name", "马秀兰"}, {"Sex", "女"}, {"BirthDay", "19580923"}, {"IdNum", kIdB}})
        .Poll("1:B -2 repeat");
    ASSERT_TRUE(e2e::WriteTextFile(m_folder.File("second.txt"), second.Text()));
    CUiProcess other;
    LaunchSpec spec;
    spec.exe = AppDir() + "Karovex.exe";
    spec.workDir = m_folder.Path();
    // As in another session of a shared server: one Karovex per session.
    spec.env = {{"VXSIM_SCENARIO", m_folder.File("second.txt")},
                {"VXSIM_LOG", m_folder.File("second.log")},
                {"KX_TEST_SESSION", "2"}};
    ASSERT_TRUE(other.Launch(spec));
    const HWND hwndOther = FindMainWindow(other.Pid(), kStartMs);
    ASSERT_NE(hwndOther, nullptr);
    ASSERT_TRUE(WaitLabel(IDC_ID_NUMBER, kIdA));
    ASSERT_TRUE(WaitUntil([&] { return ControlText(hwndOther, IDC_ID_NUMBER) == kIdB; }, kWaitMs));

    const char kSaveOk[] = "保存成功，请重新刷卡...";
    constexpr int kRounds = 4;
    for (int round = 0; round < kRounds; ++round)
    {
        SCOPED_TRACE(round);
        ASSERT_TRUE(SetLabel(IDC_MESSAGE, "#"));
        ASSERT_TRUE(SetControlText(GetDlgItem(hwndOther, IDC_MESSAGE), "#"));
        ASSERT_TRUE(PostClick(GetDlgItem(hwndOther, IDC_BTN_SAVE)));
        ASSERT_TRUE(PostClick(Item(IDC_BTN_SAVE)));
        EXPECT_TRUE(WaitLabel(IDC_MESSAGE, kSaveOk)) << Label(IDC_MESSAGE);
        EXPECT_TRUE(WaitUntil([&] { return ControlText(hwndOther, IDC_MESSAGE) == kSaveOk; }, kWaitMs));
    }
    EXPECT_EQ(IndexedIds(), (std::vector<std::string>{kIdA, kIdB}));
    EXPECT_EQ(IndexValue(kIdA, "save_count"), std::to_string(kRounds));
    EXPECT_EQ(IndexValue(kIdB, "save_count"), std::to_string(kRounds));
    EXPECT_EQ(IntegrityCheck(), "ok");

    ASSERT_TRUE(OpenRecords());
    EXPECT_TRUE(WaitUntil(
        [&] {
            std::vector<std::string> ids = Ids();
            std::sort(ids.begin(), ids.end());
            return ids == std::vector<std::string>{kIdA, kIdB};
        },
        kWaitMs))
        << ::testing::PrintToString(Rows());
    EXPECT_EQ(Notice(), "共 2 条记录");
}
