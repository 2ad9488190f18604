// The driver against the fixture's records-like window: a virtual list
// read and clicked, an edit typed into, a period picked, keys pressed and
// the "save as" dialog answered, each seen by the program itself.
#include "fixture_run.h"

#include <algorithm>

#include "fixture_ids.h"
#include "fixture_rows.h"

using namespace uidrv;

namespace
{

std::vector<ListRow> ExpectedRows(const std::vector<int>& order)
{
    std::vector<ListRow> rows;
    for (int i : order)
        rows.push_back(ListRow(kxfix::kRows[i].begin(), kxfix::kRows[i].end()));
    return rows;
}

std::vector<int> TableOrder()
{
    std::vector<int> order;
    for (int i = 0; i < static_cast<int>(std::size(kxfix::kRows)); ++i)
        order.push_back(i);
    return order;
}

class ListRun : public FixtureRun
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Start({{KXFIX_LIST_ENV, "1"}}));
        m_hwndList = FindWindowByTitle(m_process.Pid(), kxfix::kListTitle, kWaitMs);
        ASSERT_NE(m_hwndList, nullptr);
    }
    HWND ListItem(int id) const { return GetDlgItem(m_hwndList, id); }
    std::string ListText(int id) const { return ControlText(m_hwndList, id).value_or("<no answer>"); }
    // What the window last saw, awaited: events come after the driver's call.
    bool WaitEvent(const std::string& expected) const
    {
        return WaitUntil([&] { return ListText(IDC_FIXL_EVENT) == expected; }, kWaitMs);
    }

    HWND m_hwndList = nullptr;
};

}  // namespace

TEST_F(ListRun, FindsAWindowByItsTitleInTheCodePage)
{
    // The fixture's title, as code page 936 bytes.
    EXPECT_EQ(FindWindowByTitle(m_process.Pid(), "\xbc\xc7\xc2\xbc\xb2\xe9\xd1\xaf", 0), m_hwndList);
    EXPECT_EQ(GetWindow(m_hwndList, GW_OWNER), m_hwndMain);
    EXPECT_EQ(FindWindowByTitle(m_process.Pid(), "记录", 200), nullptr);
}

TEST_F(ListRun, ReadsTheColumnsAndRowsOfAVirtualList)
{
    HWND hwndList = ListItem(IDC_FIXL_LIST);
    EXPECT_EQ(ListViewItemCount(hwndList), static_cast<int>(std::size(kxfix::kRows)));
    EXPECT_EQ(ListViewColumns(hwndList),
              std::vector<std::string>(kxfix::kColumnNames.begin(), kxfix::kColumnNames.end()));
    // Column 0 is copied into the list's buffer, the others are pointers
    // into the program: both come back.
    EXPECT_EQ(ListViewRows(hwndList), ExpectedRows(TableOrder()));
    EXPECT_EQ(ListViewCellText(hwndList, 0, 0), "\xd5\xc5\xc8\xfd");  // 张三
    EXPECT_EQ(ListViewCellText(hwndList, 3, 1), "11010119920404789X");
    const int last = static_cast<int>(std::size(kxfix::kRows)) - 1;
    EXPECT_EQ(ListViewRows(hwndList, last, 5), ExpectedRows({last}));
    EXPECT_EQ(ListViewRows(hwndList, 1, 2), ExpectedRows({1, 2}));
}

TEST_F(ListRun, SelectsRowsByStateAndByClicks)
{
    HWND hwndList = ListItem(IDC_FIXL_LIST);
    EXPECT_EQ(ListViewSelectedRows(hwndList), std::vector<int>{});
    // Selecting one row unselects the one before.
    for (int row : {1, 3})
    {
        ASSERT_TRUE(SelectListViewRow(hwndList, row));
        EXPECT_EQ(ListViewSelectedRows(hwndList), std::vector<int>{row});
        EXPECT_TRUE(WaitEvent("select " + std::to_string(row))) << ListText(IDC_FIXL_EVENT);
    }
    EXPECT_FALSE(SelectListViewRow(hwndList, static_cast<int>(std::size(kxfix::kRows))));

    // The last row is out of view until the click scrolls to it.
    const int last = static_cast<int>(std::size(kxfix::kRows)) - 1;
    for (int row : {last, 0})
    {
        ASSERT_TRUE(ClickListViewRow(hwndList, row));
        EXPECT_TRUE(WaitEvent("select " + std::to_string(row))) << ListText(IDC_FIXL_EVENT);
        EXPECT_EQ(ListViewSelectedRows(hwndList), std::vector<int>{row});
    }
    ASSERT_TRUE(ClickListViewRow(hwndList, 2, true));
    EXPECT_TRUE(WaitEvent("open 2")) << ListText(IDC_FIXL_EVENT);
}

// The fixture sorts its rows by the column whose header was clicked.
TEST_F(ListRun, HeaderClickReachesTheProgram)
{
    HWND hwndList = ListItem(IDC_FIXL_LIST);
    for (int column : {2, 1, 0})
    {
        SCOPED_TRACE(column);
        ASSERT_TRUE(ClickListViewHeader(hwndList, column));
        ASSERT_TRUE(WaitEvent("sort " + std::to_string(column))) << ListText(IDC_FIXL_EVENT);
        auto order = TableOrder();
        std::stable_sort(order.begin(), order.end(), [column](int a, int b) {
            return std::string(kxfix::kRows[a][column]) < std::string(kxfix::kRows[b][column]);
        });
        EXPECT_EQ(ListViewRows(hwndList), ExpectedRows(order));
    }
}

// Typed text arrives a character at a time, as a filter-as-you-type
// handler needs it; a plain set is one change.
TEST_F(ListRun, TypingChangesTheEditOncePerCharacter)
{
    HWND hwndEdit = ListItem(IDC_FIXL_SEARCH);
    ASSERT_TRUE(TypeText(hwndEdit, "ab张三"));
    EXPECT_EQ(WindowText(hwndEdit), "ab\xd5\xc5\xc8\xfd");
    EXPECT_EQ(ListText(IDC_FIXL_CHANGES), "4");
    ASSERT_TRUE(TypeText(hwndEdit, "9"));  // after what is there
    EXPECT_EQ(WindowText(hwndEdit), "ab张三9");
    EXPECT_EQ(ListText(IDC_FIXL_CHANGES), "5");

    ASSERT_TRUE(SetControlText(hwndEdit, "王五"));
    EXPECT_EQ(WindowText(hwndEdit), "王五");
    EXPECT_EQ(ListText(IDC_FIXL_CHANGES), "6");
}

TEST_F(ListRun, PicksAComboItemByItsText)
{
    HWND hwndPeriod = ListItem(IDC_FIXL_PERIOD);
    EXPECT_EQ(ComboItems(hwndPeriod), std::vector<std::string>(std::begin(kxfix::kPeriods), std::end(kxfix::kPeriods)));
    EXPECT_EQ(ComboSelectedText(hwndPeriod), "全部");

    ASSERT_TRUE(SelectComboItem(hwndPeriod, "\xbd\xfc\xc6\xdf\xcc\xec"));  // 近七天
    EXPECT_TRUE(WaitEvent("period 近七天")) << ListText(IDC_FIXL_EVENT);
    EXPECT_EQ(ComboSelectedText(hwndPeriod), "近七天");

    EXPECT_FALSE(SelectComboItem(hwndPeriod, "近七"));  // exact text only
    EXPECT_EQ(ComboSelectedText(hwndPeriod), "近七天");
}

// Each key reaches the control that has the focus, modifiers held.
TEST_F(ListRun, KeysReachTheFocusedControl)
{
    struct Case
    {
        int id;
        std::vector<WORD> keys;
        const char* seen;
    };
    const Case cases[] = {
        {IDC_FIXL_LIST, {VK_DELETE}, "key 46 in 1103"},
        {IDC_FIXL_LIST, {VK_F5}, "key 116 in 1103"},
        {IDC_FIXL_LIST, {VK_CONTROL, 'P'}, "key 80 ctrl in 1103"},
        {IDC_FIXL_LIST, {VK_RETURN}, "key 13 in 1103"},
        {IDC_FIXL_SEARCH, {VK_ESCAPE}, "key 27 in 1101"},
        {IDC_FIXL_SEARCH, {VK_DELETE}, "key 46 in 1101"},
        {IDC_FIXL_SEARCH, {VK_CONTROL, 'P'}, "key 80 ctrl in 1101"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.seen);
        ASSERT_TRUE(FocusControl(ListItem(c.id)));
        ASSERT_TRUE(PressKeys(m_hwndList, c.keys));
        EXPECT_TRUE(WaitEvent(c.seen)) << ListText(IDC_FIXL_EVENT);
    }
}

// The export's "save as" dialog answered with a path in Chinese: saved,
// saved again over the file (the dialog asks first), and cancelled.
TEST_F(ListRun, AnswersTheSaveAsDialog)
{
    const std::string folder = m_folder.File("导出");
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    const std::string path = folder + "\\记录 一.csv";
    const std::string csv = "张三,110101199001011234,2024-05-01 09:30\r\n";

    for (bool bExists : {false, true})
    {
        SCOPED_TRACE(bExists);
        ASSERT_TRUE(PostClick(ListItem(IDC_FIXL_EXPORT)));
        HWND hwndDialog = FindFileDialog(m_process.Pid(), m_hwndList, kStartMs);
        ASSERT_NE(hwndDialog, nullptr);
        bool bAsked = !bExists;
        ASSERT_TRUE(SaveFileAs(hwndDialog, path, kWaitMs, &bAsked));
        EXPECT_EQ(bAsked, bExists);
        EXPECT_TRUE(WaitEvent("saved " + path)) << ListText(IDC_FIXL_EVENT);
        EXPECT_EQ(e2e::ReadTextFile(path).substr(0, csv.size()), csv);
    }

    ASSERT_TRUE(PostClick(ListItem(IDC_FIXL_EXPORT)));
    HWND hwndDialog = FindFileDialog(m_process.Pid(), m_hwndList, kStartMs);
    ASSERT_NE(hwndDialog, nullptr);
    // Two dialogs open, neither of them a message box.
    EXPECT_EQ(FindMessageBox(m_process.Pid(), 0), nullptr);
    ASSERT_TRUE(CancelFileDialog(hwndDialog, kWaitMs));
    EXPECT_TRUE(WaitEvent("cancelled 0")) << ListText(IDC_FIXL_EVENT);
}
