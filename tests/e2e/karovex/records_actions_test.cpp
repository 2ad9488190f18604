// What the records window does with the selected records (print, delete),
// with the list (export), with the folder (F5), and its keys.
#include "print_verb.h"
#include "records_run.h"

#include <thread>

#include "records/SqliteDb.h"

using namespace uidrv;

namespace
{

const char kIdA[] = "110105198806150315";
const char kIdB[] = "64010419580923024X";
const char kIdC[] = "440306197512035826";
const char kSelectFirst[] = "请先选择记录";
const char* const kColumns[] = {"身份证号码", "姓名", "性别", "出生日期", "保存时间"};
constexpr int kEnter = 0;  // a message box answered with Enter

std::vector<std::string> Lines(const std::string& text, const std::string& end = "\n")
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t stop; (stop = text.find(end, start)) != std::string::npos; start = stop + end.size())
        lines.push_back(text.substr(start, stop - start));
    return lines;
}

// A CSV line's fields, quotes kept: the fields written here hold no comma.
std::vector<std::string> Fields(const std::string& line)
{
    return Lines(line + ",", ",");
}

class RecordsActionRun : public RecordsRun
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(RecordsRun::SetUp());
        ASSERT_TRUE(m_verb.Register("\"" + e2e::ModuleDir() + "\\kxprintrec.exe\" \"" + m_strPrinted + "\" \"%1\""));
        ASSERT_TRUE(PutRecords({{kIdA, "李明轩", "1988-06-15", 3600},
                                {kIdB, "马秀兰", "1958-09-23", 2 * 3600},
                                {kIdC, "陈静", "1975-12-03", 3 * 3600}}));
        ASSERT_TRUE(Start(CScenario().Poll("-2 repeat")));
        ASSERT_TRUE(OpenRecords());
        ASSERT_TRUE(WaitIds({kIdA, kIdB, kIdC})) << ::testing::PrintToString(Rows());
    }

    std::vector<std::string> Printed() const { return Lines(e2e::ReadTextFile(m_strPrinted)); }
    bool WaitPrinted(size_t count) const
    {
        return WaitUntil([&] { return Printed().size() >= count; }, kWaitMs);
    }
    std::string Shell(const char* id) const { return AnsiToUtf8(RecordPath(id)); }  // as the shell is given it

    // Delete asked for by a posted click (the question is modal); the
    // question read and answered by a button or by Enter.
    std::optional<MessageBoxInfo> AskToDelete(int answer)
    {
        if (!PostClick(Rec(IDC_REC_DELETE)))
            return std::nullopt;
        return Answer(answer);
    }
    std::optional<MessageBoxInfo> Answer(int answer)
    {
        const HWND hwndBox = FindMessageBoxOwnedBy(m_hwndRecords, kWaitMs);
        if (!hwndBox)
            return std::nullopt;
        auto box = ReadMessageBox(hwndBox);
        const bool bAnswered = answer == kEnter ? PressKey(hwndBox, VK_RETURN) : PressMessageBoxButton(hwndBox, answer);
        if (!bAnswered || !WaitUntil([&] { return !IsWindow(hwndBox); }, kWaitMs))
            return std::nullopt;
        return box;
    }
    // Rows first..last selected as an operator selects them: a click on the
    // first, then Shift+Down.
    bool SelectRange(int first, int last)
    {
        if (!ClickListViewRow(List(), first))
            return false;
        for (int row = first; row < last; ++row)
            if (!PressKeys(m_hwndRecords, {VK_SHIFT, VK_DOWN}))
                return false;
        std::vector<int> rows;
        for (int row = first; row <= last; ++row)
            rows.push_back(row);
        return WaitUntil([&] { return ListViewSelectedRows(List()) == rows; }, kWaitMs);
    }

    const std::string m_strPrinted = m_folder.File("printed.txt");
    CPrintVerb m_verb;
};

}  // namespace

// With nothing selected, print, open folder and delete say so and do
// nothing else; print then prints the record selected.
TEST_F(RecordsActionRun, ButtonsAskForASelectionFirst)
{
    ASSERT_EQ(ListViewSelectedRows(List()), std::vector<int>{});
    for (const int id : {IDC_REC_PRINT, IDC_REC_OPEN_FOLDER, IDC_REC_DELETE})
    {
        SCOPED_TRACE(id);
        ASSERT_TRUE(SetControlText(Rec(IDC_REC_NOTICE), "#"));  // a marker the click must write over
        ASSERT_TRUE(SendClick(Rec(id), kWaitMs)) << "nothing modal";
        EXPECT_EQ(Notice(), std::string("共 3 条记录    ") + kSelectFirst);
    }
    EXPECT_EQ(FindMessageBox(m_process.Pid(), 0), nullptr);
    EXPECT_EQ(Ids(), (std::vector<std::string>{kIdA, kIdB, kIdC}));
    EXPECT_EQ(VisibleTopLevelWindows(m_process.Pid()).size(), 2u) << "nothing opened";

    ASSERT_TRUE(Select(1));
    ASSERT_TRUE(SendClick(Rec(IDC_REC_PRINT), kWaitMs));
    ASSERT_TRUE(WaitPrinted(1));
    EXPECT_EQ(Printed(), std::vector<std::string>{Shell(kIdB)});
}

// Print hands the shell the selected record, the first of several.
TEST_F(RecordsActionRun, PrintGivesTheShellTheFirstSelectedRecord)
{
    ASSERT_TRUE(Select(2));
    ASSERT_TRUE(SendClick(Rec(IDC_REC_PRINT), kWaitMs));
    ASSERT_TRUE(WaitPrinted(1));
    ASSERT_TRUE(SelectRange(1, 2));
    ASSERT_TRUE(SendClick(Rec(IDC_REC_PRINT), kWaitMs));
    ASSERT_TRUE(WaitPrinted(2));
    Sleep(500);  // a second job would have come by now
    EXPECT_EQ(Printed(), (std::vector<std::string>{Shell(kIdC), Shell(kIdB)}));
}

// Export writes the rows listed, in their order, through the save dialog:
// UTF-8 with a BOM, CRLF, quoted fields, the number kept as text.
TEST_F(RecordsActionRun, ExportWritesTheListedRowsAsCsv)
{
    ASSERT_TRUE(PutRecordFile("11010120000101005X", 5 * kDay));
    ASSERT_TRUE(PressKey(m_hwndRecords, VK_F5));
    ASSERT_TRUE(WaitIds({kIdA, kIdB, kIdC, "11010120000101005X"}));
    const std::string path = m_folder.File("导出 记录.csv");
    struct Case
    {
        const char* search;
        std::vector<std::string> ids;
    };
    for (const Case& c : {Case{"", {kIdA, kIdB, kIdC, "11010120000101005X"}}, Case{"x", {kIdB, "11010120000101005X"}}})
    {
        SCOPED_TRACE(c.search);
        ASSERT_TRUE(Search(c.search));
        const std::vector<ListRow> rows = Rows();
        ASSERT_TRUE(PostClick(Rec(IDC_REC_EXPORT)));
        const HWND hwndDialog = FindFileDialog(m_process.Pid(), m_hwndRecords, kStartMs);
        ASSERT_NE(hwndDialog, nullptr);
        ASSERT_TRUE(SaveFileAs(hwndDialog, path, kWaitMs));
        EXPECT_TRUE(WaitNotice("共 " + std::to_string(c.ids.size()) + " 条记录    已导出 " +
                               std::to_string(c.ids.size()) + " 条记录"))
            << Notice();

        const std::string csv = e2e::ReadTextFile(path);
        ASSERT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");
        const std::vector<std::string> lines = Lines(csv.substr(3), "\r\n");
        EXPECT_EQ(Lines(csv).size(), lines.size()) << "every line ends with CRLF";
        ASSERT_EQ(lines.size(), c.ids.size() + 1);
        const std::vector<std::string> header = Fields(lines[0]);
        ASSERT_GT(header.size(), 5u);
        for (int column = 0; column < 5; ++column)
            EXPECT_EQ(header[column], "\"" + AnsiToUtf8(kColumns[column]) + "\"");
        for (size_t i = 0; i < c.ids.size(); ++i)
        {
            const std::vector<std::string> fields = Fields(lines[i + 1]);
            ASSERT_EQ(fields.size(), header.size()) << lines[i + 1];
            EXPECT_EQ(fields[0], "\"=\"\"" + c.ids[i] + "\"\"\"");
            for (int column = 1; column < 5; ++column)
                EXPECT_EQ(fields[column], "\"" + AnsiToUtf8(rows[i][column]) + "\"") << column;
        }
    }
}

// Delete asks first, over the records window, Cancel being the default
// (Enter answers it): Cancel keeps file and row; OK takes both away, for
// good.
TEST_F(RecordsActionRun, DeleteAsksThenRemovesFileAndRow)
{
    ASSERT_TRUE(Select(1));
    auto box = AskToDelete(kEnter);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->owner, m_hwndRecords);
    EXPECT_EQ(box->caption, "删除记录");
    EXPECT_EQ(box->text, "确定删除选中的 1 条记录吗？删除后无法恢复。");
    EXPECT_EQ(box->buttons, (std::vector<int>{IDOK, IDCANCEL}));
    EXPECT_TRUE(e2e::FileExists(RecordPath(kIdB)));
    EXPECT_EQ(Ids(), (std::vector<std::string>{kIdA, kIdB, kIdC}));
    EXPECT_EQ(IndexedIds(), (std::vector<std::string>{kIdA, kIdC, kIdB}));  // by number

    ASSERT_TRUE(AskToDelete(IDCANCEL));
    EXPECT_EQ(Ids(), (std::vector<std::string>{kIdA, kIdB, kIdC}));
    ASSERT_TRUE(AskToDelete(IDOK));
    EXPECT_TRUE(WaitIds({kIdA, kIdC}));
    EXPECT_FALSE(e2e::FileExists(RecordPath(kIdB)));
    EXPECT_EQ(IndexedIds(), (std::vector<std::string>{kIdA, kIdC}));
    EXPECT_EQ(Notice(), "共 2 条记录");

    ASSERT_TRUE(SelectRange(0, 1));
    box = AskToDelete(IDOK);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text, "确定删除选中的 2 条记录吗？删除后无法恢复。");
    EXPECT_TRUE(WaitIds({}));
    EXPECT_EQ(Notice(), "共 0 条记录");
    EXPECT_TRUE(IndexedIds().empty());
    for (const char* id : {kIdA, kIdB, kIdC})
        EXPECT_FALSE(e2e::FileExists(RecordPath(id))) << id;

    // Read again, and in a new window: still gone.
    ASSERT_TRUE(PressKey(m_hwndRecords, VK_F5));
    EXPECT_EQ(Ids(), std::vector<std::string>{});
    ASSERT_TRUE(PressKey(m_hwndRecords, VK_ESCAPE));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(m_hwndRecords); }, kWaitMs));
    ASSERT_TRUE(OpenRecords());
    EXPECT_EQ(Ids(), std::vector<std::string>{});
}

// The operator's delete takes the holder's row from the index in the same
// action, even while another program holds the index for a moment and the
// window is closed at once: nothing of the person stays behind for a later
// reading to clear.
TEST_F(RecordsActionRun, DeleteTakesTheRowEvenWhenTheWindowClosesAtOnce)
{
    ASSERT_TRUE(Select(1));
    CSqliteDb other;
    ASSERT_EQ(other.Open(AnsiToUtf8(IndexPath()), SQLITE_OPEN_READWRITE), SQLITE_OK);
    ASSERT_EQ(other.Exec("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE;"), SQLITE_OK);
    // Let go a moment after the file is gone, while the window closes.
    std::thread release([&] {
        WaitUntil([&] { return !e2e::FileExists(RecordPath(kIdB)); }, kWaitMs);
        Sleep(150);
        other.Exec("COMMIT");
        other.Close();
    });
    const bool bAsked = AskToDelete(IDOK).has_value();
    const bool bPressed = PressKey(m_hwndRecords, VK_ESCAPE);
    release.join();
    ASSERT_TRUE(bAsked);
    ASSERT_TRUE(bPressed);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(m_hwndRecords); }, kWaitMs));
    EXPECT_FALSE(e2e::FileExists(RecordPath(kIdB)));
    const std::vector<std::string> kept = {kIdA, kIdC};
    EXPECT_TRUE(WaitUntil([&] { return IndexedIds() == kept; }, kWaitMs)) << ::testing::PrintToString(IndexedIds());
}

// F5 reads the folder again: a record file copied in is listed with its
// number and time, one deleted from outside leaves the list and the index.
TEST_F(RecordsActionRun, F5ReadsTheFolderAgain)
{
    const char kCopied[] = "11010120000101005X";
    ASSERT_TRUE(PutRecordFile(kCopied, 5 * kDay));
    ASSERT_TRUE(DeleteFileA(RecordPath(kIdB).c_str()));
    ASSERT_TRUE(FocusControl(List()));
    ASSERT_TRUE(PressKey(m_hwndRecords, VK_F5));
    EXPECT_TRUE(WaitIds({kIdA, kIdC, kCopied})) << ::testing::PrintToString(Ids());
    EXPECT_EQ(Rows().back(), (ListRow{kCopied, "", "", "", ShownTime(5 * kDay)}));
    EXPECT_EQ(IndexedIds(), (std::vector<std::string>{kIdA, kIdC}));
    EXPECT_EQ(Notice(), "共 3 条记录");
}

// Enter in the search box goes to the list and selects its first row;
// Ctrl+P prints; Delete asks in the list and edits in the search box;
// Escape closes.
TEST_F(RecordsActionRun, KeysOfTheWindow)
{
    ASSERT_TRUE(FocusControl(Rec(IDC_REC_SEARCH)));
    ASSERT_TRUE(PressKey(m_hwndRecords, VK_RETURN));
    EXPECT_TRUE(WaitUntil([&] { return FocusedWindow(m_hwndRecords) == List(); }, kWaitMs));
    EXPECT_EQ(ListViewSelectedRows(List()), std::vector<int>{0});
    EXPECT_TRUE(IsWindowVisible(m_hwndRecords)) << "Enter does not close";

    ASSERT_TRUE(Select(1));
    ASSERT_TRUE(PressKeys(m_hwndRecords, {VK_CONTROL, 'P'}));
    ASSERT_TRUE(WaitPrinted(1));
    EXPECT_EQ(Printed(), std::vector<std::string>{Shell(kIdB)});

    ASSERT_TRUE(PressKey(m_hwndRecords, VK_DELETE));
    auto box = Answer(IDCANCEL);
    ASSERT_TRUE(box) << "Delete in the list asks";
    EXPECT_EQ(box->text, "确定删除选中的 1 条记录吗？删除后无法恢复。");

    ASSERT_TRUE(SetControlText(Rec(IDC_REC_SEARCH), "0315"));
    ASSERT_TRUE(FocusControl(Rec(IDC_REC_SEARCH)));  // its text selected, as Tab leaves it
    ASSERT_TRUE(PressKey(m_hwndRecords, VK_DELETE));
    EXPECT_TRUE(WaitUntil([&] { return WindowText(Rec(IDC_REC_SEARCH)) == ""; }, kWaitMs));
    EXPECT_EQ(FindMessageBoxOwnedBy(m_hwndRecords, 500), nullptr) << "Delete in the search box edits";
    EXPECT_TRUE(e2e::FileExists(RecordPath(kIdB)));

    ASSERT_TRUE(PressKey(m_hwndRecords, VK_ESCAPE));
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(m_hwndRecords); }, kWaitMs));
    EXPECT_TRUE(m_process.IsRunning());
    EXPECT_TRUE(IsWindowVisible(m_hwndMain));
}
