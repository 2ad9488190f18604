// Saving the card record through the reader library and printing the
// record saved last through the shell's "print" verb.
#include "karovex_run.h"
#include "print_verb.h"

#include <set>

#include "record.h"  // the simulated reader's record page
#include "res/resource.h"

using namespace uidrv;

namespace
{

const char kSaveOk[] = "保存成功，请重新刷卡...";
const char kSaveFailed[] = "保存失败，请重新刷卡...";
const char kSaveFirst[] = "请先保存记录再打印";
const char kSaveCall[] = "VXRC_SaveIDCard";

const char kIdA[] = "110105198806150315";
const char kIdB[] = "64010419580923024X";
const char kIdC[] = "440306197512035826";

CardProps Holder(const char* name, const std::optional<std::string>& idNumber)
{
    return {{"Name", name},
            {"Sex", "女"},
            {"Nation", "回"},
            {"BirthDay", "19580923"},
            {"IdNum", idNumber},
            {"Issuer", "银川市公安局"},
            {"UseLifeStart", "20100517"},
            {"UseLifeEnd", "长期"}};
}

// Complete lines only.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// Names in a folder and below it, "." and ".." left out.
std::set<std::string> FolderTree(const std::string& dir)
{
    std::set<std::string> names;
    WIN32_FIND_DATAA fd;
    HANDLE hFind = FindFirstFileA((dir + "\\*").c_str(), &fd);
    if (hFind == INVALID_HANDLE_VALUE)
        return names;
    do
    {
        const std::string name = fd.cFileName;
        if (name == "." || name == "..")
            continue;
        names.insert(name);
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            for (const std::string& below : FolderTree(dir + "\\" + name))
                names.insert(name + "\\" + below);
    } while (FindNextFileA(hFind, &fd));
    FindClose(hFind);
    return names;
}

enum class RecordFolder
{
    Missing,
    Made,
    AFile,  // a file named CardBmp
};

struct SaveCase
{
    const char* name;
    const char* polls;                    // card A has a good number, card B the case's; the last code repeats
    size_t shownAfter;                    // polls until the card saved is on screen
    std::optional<std::string> idNumber;  // card B's, as the card gives it
    RecordFolder recordFolder;
    int save;            // the scenario's "save": what the library answers when it can
    const char* answer;  // the library's answer as logged; null: not called
    bool saved;
};

void PrintTo(const SaveCase& c, std::ostream* os)
{
    *os << c.name;
}

class SaveRun : public KarovexRun, public ::testing::WithParamInterface<SaveCase>
{
};

// The number label shows what the card gave; the save reports its outcome,
// reaches the library only with a number that can name a file, and leaves a
// file (and the index beside it) only when the library wrote one: nothing
// else appears in the program's folder or the folder above it.
TEST_P(SaveRun, SaveReportsItsOutcome)
{
    const SaveCase& c = GetParam();
    ASSERT_TRUE(MoveProgramTo("Karovex"));
    if (c.recordFolder == RecordFolder::Made)
    {
        ASSERT_TRUE(MakeRecordFolder());
    }
    if (c.recordFolder == RecordFolder::AFile)
    {
        ASSERT_TRUE(e2e::WriteTextFile(AppDir() + "CardBmp", ""));
    }
    ASSERT_TRUE(Start(CScenario()
                          .Save(c.save)
                          .Card("A", Holder("甲", kIdA))
                          .Card("B", Holder("乙", c.idNumber))
                          .Poll(std::string(c.polls) + " repeat")));
    ASSERT_TRUE(WaitPollsDone(c.shownAfter));
    const bool read = std::string(c.polls).find("1:B") != std::string::npos;
    EXPECT_EQ(Label(IDC_ID_NUMBER), read ? c.idNumber.value_or("") : "");

    std::set<std::string> before = FolderTree(m_folder.Path());
    ASSERT_TRUE(SetLabel(IDC_MESSAGE, "#"));
    ASSERT_TRUE(Click(IDC_BTN_SAVE));
    EXPECT_TRUE(WaitLabel(IDC_MESSAGE, c.saved ? kSaveOk : kSaveFailed)) << Label(IDC_MESSAGE);
    // A save files the record in the index beside it too (the worker keeps
    // its connection, and so the journal files, open).
    if (c.saved)
        for (const std::string& name : {*c.idNumber + ".jpg", std::string("records.db"), std::string("records.db-wal"),
                                        std::string("records.db-shm")})
            before.insert("Karovex\\CardBmp\\" + name);
    EXPECT_EQ(FolderTree(m_folder.Path()), before);
    const CallLog saves = CallsTo(Log(), kSaveCall);
    if (c.answer)
    {
        ASSERT_EQ(saves.size(), 1u);
        EXPECT_EQ(saves[0].arg, AnsiToUtf8(RecordPath(*c.idNumber)));
        EXPECT_EQ(saves[0].result, c.answer);
    }
    else
    {
        EXPECT_TRUE(saves.empty()) << saves[0].arg.value_or("");
    }
    if (c.saved)
    {
        EXPECT_TRUE(e2e::FileExists(RecordPath(*c.idNumber)));
    }
    else if (c.recordFolder == RecordFolder::Made)
    {
        EXPECT_TRUE(e2e::FolderEntries(AppDir() + "CardBmp").empty());
    }
}

constexpr RecordFolder kMade = RecordFolder::Made;

const SaveCase kSaveCases[] = {
    {"BeforeAnyRead", "-2 0", 1, kIdB, kMade, 1, nullptr, false},
    {"NumberMissingAfterOneWasShown", "1:A 1:B 0", 2, std::nullopt, kMade, 1, nullptr, false},
    {"NumberClimbsOutOfTheFolder", "1:A 1:B 0", 2, "..\\x", kMade, 1, nullptr, false},
    {"NumberClimbsOutWithSlashes", "1:A 1:B 0", 2, "../../x", kMade, 1, nullptr, false},
    {"NumberFromTheRoot", "1:A 1:B 0", 2, "\\x", kMade, 1, nullptr, false},
    {"NumberWithASlash", "1:A 1:B 0", 2, "1101/0519", kMade, 1, nullptr, false},
    {"NumberWithAColon", "1:A 1:B 0", 2, "C:x", kMade, 1, nullptr, false},
    {"NumberIsCon", "1:A 1:B 0", 2, "CON", kMade, 1, nullptr, false},
    {"NumberIsNulInLowerCase", "1:A 1:B 0", 2, "nul", kMade, 1, nullptr, false},
    {"NumberIsCom1", "1:A 1:B 0", 2, "COM1", kMade, 1, nullptr, false},
    {"NumberIsLpt9", "1:A 1:B 0", 2, "LPT9", kMade, 1, nullptr, false},
    {"NumberWithATrailingDot", "1:A 1:B 0", 2, "64010419580923024.", kMade, 1, nullptr, false},
    {"NumberWithATrailingSpace", "1:A 1:B 0", 2, "64010419580923024 ", kMade, 1, nullptr, false},
    {"NumberLongerThan32", "1:A 1:B 0", 2, std::string(33, '7'), kMade, 1, nullptr, false},
    {"NumberAbsurdlyLong", "1:A 1:B 0", 2, std::string(4000, '7'), kMade, 1, nullptr, false},
    {"NumberOf32", "1:A 1:B 0", 2, std::string(32, '7'), kMade, 1, "1", true},
    {"NumberLikeADeviceButLonger", "1:A 1:B 0", 2, "CONX1", kMade, 1, "1", true},
    {"RecordFolderMissing", "1:A 1:B 0", 2, kIdB, RecordFolder::Missing, 1, "0", false},
    {"RecordFolderIsAFile", "1:A 1:B 0", 2, kIdB, RecordFolder::AFile, 1, "0", false},
    {"LibraryFails", "1:A 1:B 0", 2, kIdB, kMade, 0, "0", false},
    {"LibraryAnswersTwo", "1:A 1:B 0", 2, kIdB, kMade, 2, "2", false},
};

INSTANTIATE_TEST_SUITE_P(Save, SaveRun, ::testing::ValuesIn(kSaveCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The record lands as a JPEG of the library's record page, in CardBmp below
// the program folder, named after the number; a second save of the same
// card hands the library the same path and reports again.
TEST_F(KarovexRun, SaveWritesTheRecordAsJpegNamedAfterTheNumber)
{
    ASSERT_TRUE(MakeRecordFolder());
    ASSERT_TRUE(Start(CScenario().Card("A", Holder("甲", kIdA)).Poll("1:A 0 repeat")));
    ASSERT_TRUE(WaitPollsDone(1));
    ASSERT_TRUE(Click(IDC_BTN_SAVE));
    EXPECT_TRUE(WaitLabel(IDC_MESSAGE, kSaveOk)) << Label(IDC_MESSAGE);

    const std::string path = RecordPath(kIdA);
    const std::string bytes = e2e::ReadTextFile(path);
    ASSERT_GT(bytes.size(), 4u) << path;
    EXPECT_EQ(bytes.substr(0, 3), "\xFF\xD8\xFF");  // start of image, then a marker
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\xFF\xD9");
    CScreenImage image;
    ASSERT_TRUE(image.LoadPng(path));  // GDI+ decodes any image format
    EXPECT_EQ(image.Width(), sim::kPageW);
    EXPECT_EQ(image.Height(), sim::kPageH);

    ASSERT_TRUE(SetLabel(IDC_MESSAGE, "#"));
    ASSERT_TRUE(Click(IDC_BTN_SAVE));
    EXPECT_TRUE(WaitLabel(IDC_MESSAGE, kSaveOk)) << Label(IDC_MESSAGE);
    const CallLog saves = CallsTo(Log(), kSaveCall);
    ASSERT_EQ(saves.size(), 2u);
    for (const auto& save : saves)
    {
        EXPECT_EQ(save.arg, AnsiToUtf8(path));
        EXPECT_EQ(save.result, "1");
    }
}

class PrintRun : public KarovexRun
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(KarovexRun::SetUp());
        ASSERT_TRUE(m_verb.Register("\"" + e2e::ModuleDir() + "\\kxprintrec.exe\" \"" + m_strPrinted + "\" \"%1\""));
    }

    std::vector<std::string> Printed() const { return Lines(e2e::ReadTextFile(m_strPrinted)); }
    bool WaitPrinted(size_t count) const
    {
        return WaitUntil([&] { return Printed().size() >= count; }, kWaitMs);
    }

    const std::string m_strPrinted = m_folder.File("printed.txt");
    CPrintVerb m_verb;
};

// Print before any save asks for one and leaves the shell alone; after a
// save it prints that record and writes no message of its own.
TEST_F(PrintRun, PrintBeforeAnySaveAsksForOne)
{
    ASSERT_TRUE(MakeRecordFolder());
    ASSERT_TRUE(Start(CScenario().Card("A", Holder("甲", kIdA)).Poll("1:A 0 repeat")));
    ASSERT_TRUE(WaitPollsDone(1));
    ASSERT_TRUE(Click(IDC_BTN_PRINT));
    EXPECT_EQ(Label(IDC_MESSAGE), kSaveFirst);

    ASSERT_TRUE(Click(IDC_BTN_SAVE));
    ASSERT_TRUE(WaitLabel(IDC_MESSAGE, kSaveOk)) << Label(IDC_MESSAGE);
    ASSERT_TRUE(Click(IDC_BTN_PRINT));
    ASSERT_TRUE(WaitPrinted(1));
    EXPECT_EQ(Printed(), std::vector<std::string>{AnsiToUtf8(RecordPath(kIdA))});
    EXPECT_EQ(Label(IDC_MESSAGE), kSaveOk);
}

// Card A saved, card B read: print gives A's file. B's save then fails in
// the library (its file name is taken by a folder): print still gives A's.
TEST_F(PrintRun, PrintUsesTheRecordSavedLast)
{
    ASSERT_TRUE(MakeRecordFolder());
    ASSERT_TRUE(Start(CScenario()
                          .Card("A", Holder("甲", kIdA))
                          .Card("B", Holder("乙", kIdB))
                          .Poll("1:A 0*8 1:B 0 repeat")));
    ASSERT_TRUE(WaitPollsDone(1));
    ASSERT_TRUE(Click(IDC_BTN_SAVE));
    ASSERT_TRUE(WaitLabel(IDC_MESSAGE, kSaveOk)) << Label(IDC_MESSAGE);
    const std::string pathA = AnsiToUtf8(RecordPath(kIdA));
    ASSERT_EQ(CallsTo(Log(), kSaveCall).at(0).arg, pathA) << "card B came before the save";

    ASSERT_TRUE(WaitPollsDone(10));
    ASSERT_EQ(Label(IDC_ID_NUMBER), kIdB);
    ASSERT_TRUE(Click(IDC_BTN_PRINT));
    ASSERT_TRUE(WaitPrinted(1));
    EXPECT_EQ(Printed(), std::vector<std::string>{pathA});

    ASSERT_TRUE(CreateDirectoryA(RecordPath(kIdB).c_str(), nullptr));
    ASSERT_TRUE(Click(IDC_BTN_SAVE));
    EXPECT_TRUE(WaitLabel(IDC_MESSAGE, kSaveFailed)) << Label(IDC_MESSAGE);
    const CallLog saves = CallsTo(Log(), kSaveCall);
    ASSERT_EQ(saves.size(), 2u);
    EXPECT_EQ(saves[1].arg, AnsiToUtf8(RecordPath(kIdB)));
    EXPECT_EQ(saves[1].result, "0");
    ASSERT_TRUE(Click(IDC_BTN_PRINT));
    ASSERT_TRUE(WaitPrinted(2));
    EXPECT_EQ(Printed(), (std::vector<std::string>{pathA, pathA}));
}

// Saves and prints clicked again and again while cards come and go, some of
// them read slowly: every save is filed under the number of the card the
// library held, every print is of a record saved before it, and no two
// library calls overlap.
TEST_F(PrintRun, SavesAndPrintsWhileCardsComeAndGo)
{
    ASSERT_TRUE(MakeRecordFolder());
    ASSERT_TRUE(Start(CScenario()
                          .Card("A", Holder("甲", kIdA))
                          .Card("B", Holder("乙", kIdB))
                          .Card("C", Holder("丙", kIdC))
                          .Poll("1:A 0 1:B@700 -2 1:C -4 -1 0@300 loop")));
    ASSERT_TRUE(WaitPollsDone(1));
    size_t saveClicks = 0;
    for (int i = 0; i < 24; ++i)
    {
        const bool print = i % 4 == 3;
        saveClicks += !print;
        ASSERT_TRUE(PostClick(Item(print ? IDC_BTN_PRINT : IDC_BTN_SAVE)));
        Sleep(150);
    }
    ASSERT_TRUE(WaitUntil([&] { return CallsTo(Log(), kSaveCall).size() >= saveClicks; }, kWaitMs));
    ASSERT_TRUE(WaitPrinted(1));

    const CallLog log = Log();
    const std::vector<std::string> readOrder = {kIdA, kIdB, kIdC};
    size_t reads = 0;
    std::set<std::string> saved;
    for (const auto& line : log)
    {
        if (line.enter)
            continue;
        reads += line.call == "VXRC_ReadCard" && line.result == "1";
        if (line.call != kSaveCall)
            continue;
        ASSERT_GT(reads, 0u);
        const std::string held = readOrder[(reads - 1) % readOrder.size()];
        EXPECT_EQ(line.arg, AnsiToUtf8(RecordPath(held))) << "a record filed under another number";
        EXPECT_EQ(line.result, "1");
        saved.insert(line.arg.value_or(""));
    }
    EXPECT_EQ(CallsTo(log, kSaveCall).size(), saveClicks);
    for (const std::string& printed : Printed())
        EXPECT_EQ(saved.count(printed), 1u) << printed;
    const auto overlap = sim::FindOverlap(log);
    EXPECT_FALSE(overlap) << overlap->Text();
}

// From a folder named in Chinese, the library gets the same folder in
// UTF-16 (logged as UTF-8) and writes the record there, and the shell is
// given the code-page path of it.
TEST_F(PrintRun, ChineseProgramFolderReachesLibraryAndShell)
{
    ASSERT_TRUE(MoveProgramTo("卡片 程序"));
    ASSERT_TRUE(MakeRecordFolder());
    ASSERT_TRUE(Start(CScenario().Card("A", Holder("甲", kIdA)).Poll("1:A 0 repeat")));
    ASSERT_TRUE(WaitPollsDone(1));
    ASSERT_TRUE(Click(IDC_BTN_SAVE));
    EXPECT_TRUE(WaitLabel(IDC_MESSAGE, kSaveOk)) << Label(IDC_MESSAGE);

    const std::string path = AnsiToUtf8(RecordPath(kIdA));
    ASSERT_NE(path.find(u8"\\卡片 程序\\CardBmp\\"), std::string::npos) << path;
    const CallLog saves = CallsTo(Log(), kSaveCall);
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0].arg, path);
    EXPECT_EQ(saves[0].result, "1");
    EXPECT_TRUE(e2e::FileExists(RecordPath(kIdA)));

    ASSERT_TRUE(Click(IDC_BTN_PRINT));
    ASSERT_TRUE(WaitPrinted(1));
    EXPECT_EQ(Printed(), std::vector<std::string>{path});
}

}  // namespace
