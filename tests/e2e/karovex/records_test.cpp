// The records window lists what the desk saved, newest first, and narrows
// it by search and period; header clicks sort; the selected record's image
// is shown beside the list.
#include "records_run.h"

#include <regex>

using namespace uidrv;

namespace
{

const char kIdA[] = "110105198806150315";  // kCardA
const char kIdB[] = "64010419580923024X";
const char kIdC[] = "440306197512035826";

CardProps Holder(const char* name, const char* idNumber, const char* birthDay)
{
    return {{"Name", name},
            {"Sex", "女"},
            {"Nation", "回"},
            {"BirthDay", birthDay},
            {"Address", "宁夏银川市兴庆区解放西街1号"},
            {"IdNum", idNumber},
            {"Issuer", "银川市公安局"},
            {"UseLifeStart", "20100517"},
            {"UseLifeEnd", "长期"}};
}

std::string LocalNow()
{
    SYSTEMTIME st{};
    GetLocalTime(&st);
    char text[32];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", st.wYear, st.wMonth, st.wDay, st.wHour,
                  st.wMinute, st.wSecond);
    return text;
}

// The client area as shown on screen.
CScreenImage ClientImage(HWND hwnd)
{
    RECT rc{};
    GetClientRect(hwnd, &rc);
    MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&rc), 2);
    CScreenImage image;
    image.Grab(rc);
    return image;
}

bool Near(COLORREF a, COLORREF b)
{
    return abs(GetRValue(a) - GetRValue(b)) <= 6 && abs(GetGValue(a) - GetGValue(b)) <= 6 &&
           abs(GetBValue(a) - GetBValue(b)) <= 6;
}

// The bounding box of the pixels near `colour`.
RECT AreaOf(const CScreenImage& image, COLORREF colour)
{
    RECT box{image.Width(), image.Height(), 0, 0};
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            if (Near(image.Pixel(x, y), colour))
                box = RECT{std::min<LONG>(box.left, x), std::min<LONG>(box.top, y), std::max<LONG>(box.right, x + 1),
                           std::max<LONG>(box.bottom, y + 1)};
    return box;
}

size_t CountOf(const CScreenImage& image, COLORREF colour)
{
    size_t n = 0;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            n += Near(image.Pixel(x, y), colour);
    return n;
}

}  // namespace

// Two cards saved through the program, then the window opened: both listed
// with the fields the main window showed, newest first; a third saved while
// the window is open comes in on top. The index keeps every field.
TEST_F(RecordsRun, ListsSavesNewestFirstAndOneMadeWhileOpen)
{
    ASSERT_TRUE(MakeRecordFolder());
    ASSERT_TRUE(StartReading({{kIdA, kCardA},
                              {kIdB, Holder("马秀兰", kIdB, "19580923")},
                              {kIdC, Holder("陈静", kIdC, "19751203")}}));
    const std::string before = LocalNow();
    ASSERT_TRUE(SaveWhenShown(kIdA));
    ASSERT_TRUE(SaveWhenShown(kIdB));
    const std::string after = LocalNow();

    ASSERT_TRUE(OpenRecords());
    EXPECT_EQ(ListViewColumns(List()),
              (std::vector<std::string>{"身份证号码", "姓名", "性别", "出生日期", "保存时间"}));
    ASSERT_TRUE(WaitIds({kIdB, kIdA})) << ::testing::PrintToString(Rows());
    const auto rows = Rows();
    EXPECT_EQ(ListRow(rows[1].begin(), rows[1].end() - 1), (ListRow{kIdA, "李明轩", "男", "1988-06-15"}));
    EXPECT_EQ(ListRow(rows[0].begin(), rows[0].end() - 1), (ListRow{kIdB, "马秀兰", "女", "1958-09-23"}));
    for (const auto& row : rows)
    {
        EXPECT_TRUE(std::regex_match(row[4], std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)"))) << row[4];
        EXPECT_GE(row[4], before);
        EXPECT_LE(row[4], after);
    }
    EXPECT_LE(rows[1][4], rows[0][4]);
    EXPECT_EQ(Notice(), "共 2 条记录");

    ASSERT_TRUE(SaveWhenShown(kIdC));
    EXPECT_TRUE(WaitIds({kIdC, kIdB, kIdA})) << ::testing::PrintToString(Rows());
    EXPECT_EQ(Notice(), "共 3 条记录");

    const std::pair<const char*, std::string> fields[] = {
        {"name", "李明轩"},
        {"sex", "男"},
        {"nation", "汉"},
        {"birth_date", "1988-06-15"},
        {"address", "北京市朝阳区建国路88号院3号楼1单元502号"},
        {"issuer", "北京市公安局朝阳分局"},
        {"validity", "2016.03.02-2036.03.02"},
        {"file_name", std::string(kIdA) + ".jpg"},
        {"save_count", "1"},
    };
    for (const auto& [column, value] : fields)
        EXPECT_EQ(IndexValue(kIdA, column), AnsiToUtf8(value)) << column;
    EXPECT_EQ(IndexValue(kIdA, "first_saved"), IndexValue(kIdA, "last_saved"));
    EXPECT_EQ(IndexValue(kIdA, "replace(last_saved, 'T', ' ')"), rows[1][4]);
}

namespace
{

const char kIdS[] = "310101199001011230";  // its holder's name has every character LIKE or SQL treats specially

struct SearchCase
{
    std::string search;
    std::vector<std::string> ids;
};

}  // namespace

// The search box finds numbers by a part of them (letters in any case) and
// names by a part of them, each character taken literally.
TEST_F(RecordsRun, SearchFindsPartsOfNumbersAndNamesLiterally)
{
    ASSERT_TRUE(PutRecords({{kIdA, "李明轩", "1988-06-15", 3600},
                            {kIdB, "马秀兰", "1958-09-23", 2 * 3600},
                            {kIdC, "陈静", "1975-12-03", 3 * 3600},
                            {kIdS, "符%_'\"\\号", "1990-01-01", 4 * 3600}}));
    ASSERT_TRUE(Start(CScenario().Poll("-2 repeat")));
    ASSERT_TRUE(OpenRecords());
    ASSERT_TRUE(WaitIds({kIdA, kIdB, kIdC, kIdS})) << ::testing::PrintToString(Rows());

    const SearchCase cases[] = {
        {"0923", {kIdB}},
        {"x", {kIdB}},
        {"X", {kIdB}},
        {"明", {kIdA}},
        {"马秀兰", {kIdB}},
        {"%", {kIdS}},
        {"_", {kIdS}},
        {"'", {kIdS}},
        {"\"", {kIdS}},
        {"\\", {kIdS}},
        {"%_'\"\\", {kIdS}},
        {"0%3", {}},  // as a pattern it would find A
        {"1_1", {}},  // and this A, B, C
        {"' OR 1=1 --", {}},
        {std::string(200, '1'), {}},
        {std::string(200, '%'), {}},
        {"", {kIdA, kIdB, kIdC, kIdS}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.search.substr(0, 20));
        ASSERT_TRUE(Search(c.search));
        EXPECT_EQ(Ids(), c.ids);
        EXPECT_EQ(Notice(), "共 " + std::to_string(c.ids.size()) + " 条记录");
    }
}

// The period counts whole local days, today included, over indexed rows
// and over record files with no row alike; such a file is listed with its
// number and its time only.
TEST_F(RecordsRun, PeriodKeepsTheDaysChosen)
{
    const char kToday[] = "110101200001010011", kWeek[] = "110101200001010022", kMonth[] = "110101200001010033",
               kOld[] = "110101200001010044", kFile10[] = "11010120000101005X", kFile40[] = "110101200001010066";
    ASSERT_TRUE(PutRecords({{kToday, "今天", "2000-01-01", 0},
                            {kWeek, "三天前", "2000-01-01", 3 * kDay},
                            {kMonth, "二十天前", "2000-01-01", 20 * kDay},
                            {kOld, "百天前", "2000-01-01", 100 * kDay},
                            {kFile10, "", "", 10 * kDay, false},
                            {kFile40, "", "", 40 * kDay, false}}));
    ASSERT_TRUE(Start(CScenario().Poll("-2 repeat")));
    ASSERT_TRUE(OpenRecords());
    const HWND hwndPeriod = Rec(IDC_REC_PERIOD);
    EXPECT_EQ(ComboItems(hwndPeriod), (std::vector<std::string>{"今天", "最近7天", "最近30天", "全部"}));
    EXPECT_EQ(ComboSelectedText(hwndPeriod), "全部");
    ASSERT_TRUE(WaitIds({kToday, kWeek, kFile10, kMonth, kFile40, kOld})) << ::testing::PrintToString(Rows());
    EXPECT_EQ(Rows()[2], (ListRow{kFile10, "", "", "", ShownTime(10 * kDay)}));
    EXPECT_EQ(Rows()[1], (ListRow{kWeek, "三天前", "男", "2000-01-01", ShownTime(3 * kDay)}));

    const std::pair<const char*, std::vector<std::string>> periods[] = {
        {"今天", {kToday}},
        {"最近7天", {kToday, kWeek}},
        {"最近30天", {kToday, kWeek, kFile10, kMonth}},
        {"全部", {kToday, kWeek, kFile10, kMonth, kFile40, kOld}},
    };
    for (const auto& [period, ids] : periods)
    {
        SCOPED_TRACE(period);
        ASSERT_TRUE(SelectComboItem(hwndPeriod, period));
        EXPECT_TRUE(WaitIds(ids)) << ::testing::PrintToString(Ids());
    }
    // The period and the search narrow together.
    ASSERT_TRUE(SelectComboItem(hwndPeriod, "最近30天"));
    ASSERT_TRUE(Search("x"));
    EXPECT_EQ(Ids(), std::vector<std::string>{kFile10});
}

// A click on a header sorts by that column, a second click on it turns the
// order round; the saved time starts newest first.
TEST_F(RecordsRun, HeaderClicksSortAndReverse)
{
    ASSERT_TRUE(PutRecords({{kIdA, "李明轩", "1988-06-15", 3600},
                            {kIdB, "马秀兰", "1958-09-23", 2 * 3600},
                            {kIdC, "陈静", "1995-12-03", 3 * 3600}}));
    ASSERT_TRUE(Start(CScenario().Poll("-2 repeat")));
    ASSERT_TRUE(OpenRecords());
    ASSERT_TRUE(WaitIds({kIdA, kIdB, kIdC})) << ::testing::PrintToString(Rows());

    const std::pair<int, std::vector<std::string>> clicks[] = {
        {1, {kIdA, kIdC, kIdB}},                           // names by their UTF-8 bytes: 李 陈 马
        {1, {kIdB, kIdC, kIdA}}, {3, {kIdB, kIdA, kIdC}},  // birth dates, oldest first
        {4, {kIdA, kIdB, kIdC}},                           // saved, newest first
        {4, {kIdC, kIdB, kIdA}}, {0, {kIdA, kIdC, kIdB}},
    };
    for (const auto& [column, ids] : clicks)
    {
        SCOPED_TRACE(column);
        Sleep(GetDoubleClickTime() + 100);  // two clicks, not a double click
        ASSERT_TRUE(ClickListViewHeader(List(), column));
        EXPECT_TRUE(WaitIds(ids)) << ::testing::PrintToString(Ids());
    }
}

// Nothing selected, the preview is the plain button face; a selected
// record's image is drawn whole, as large as fits, its proportions kept,
// on that face; another selection shows the other image.
TEST_F(RecordsRun, PreviewShowsTheSelectedImageFitted)
{
    ASSERT_TRUE(PutRecords({{kIdA, "李明轩", "1988-06-15", 3600}, {kIdB, "马秀兰", "1958-09-23", 2 * 3600}}));
    const COLORREF kWide = RGB(200, 30, 40), kTall = RGB(20, 60, 190);
    ASSERT_TRUE(WriteImage(RecordPath(kIdA), kWide, 400, 200));
    ASSERT_TRUE(WriteImage(RecordPath(kIdB), kTall, 100, 300));
    ASSERT_TRUE(Start(CScenario().Poll("-2 repeat")));
    ASSERT_TRUE(OpenRecords());
    ASSERT_TRUE(WaitIds({kIdA, kIdB}));
    const HWND hwndPreview = Rec(IDC_REC_PREVIEW);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);

    CScreenImage shown = ClientImage(hwndPreview);
    ASSERT_GT(shown.Width(), 100);
    ASSERT_GT(shown.Height(), 100);
    EXPECT_EQ(CountOf(shown, face), static_cast<size_t>(shown.Width()) * shown.Height()) << "flat before a selection";

    struct Case
    {
        int row;
        COLORREF colour;
        double aspect;  // width / height
    };
    for (const Case& c : {Case{0, kWide, 2.0}, Case{1, kTall, 1.0 / 3}})
    {
        SCOPED_TRACE(c.row);
        ASSERT_TRUE(Select(c.row));
        ASSERT_TRUE(WaitUntil(
            [&] {
                shown = ClientImage(hwndPreview);
                return Near(shown.Pixel(shown.Width() / 2, shown.Height() / 2), c.colour);
            },
            kWaitMs));
        const RECT box = AreaOf(shown, c.colour);
        const int w = box.right - box.left, h = box.bottom - box.top;
        // As large as fits: one side spans the control (within a blended edge).
        EXPECT_TRUE(w >= shown.Width() - 3 || h >= shown.Height() - 3) << w << "x" << h;
        EXPECT_NEAR(static_cast<double>(w) / h, c.aspect, 0.03) << w << "x" << h;
        EXPECT_NEAR(box.left + box.right, shown.Width(), 3) << "centred across";
        EXPECT_NEAR(box.top + box.bottom, shown.Height(), 3) << "centred down";
        // Around the image, the button face; nothing else anywhere.
        EXPECT_GE(CountOf(shown, c.colour) + CountOf(shown, face),
                  static_cast<size_t>(shown.Width()) * shown.Height() - 2 * (shown.Width() + shown.Height()));
        EXPECT_GT(CountOf(shown, face), 0u);
    }
}
