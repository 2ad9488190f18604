// Cards and files a forger or a damaged card could bring: each shows what
// the conversion to the code page gives, saves only under a plain number,
// and never stops the polling.
#include "karovex_run.h"

#include <iostream>
#include <set>

#include "res/resource.h"

using namespace uidrv;

namespace
{

const char kReadOk[] = "读卡成功，请重新放卡...";
const char kSaveFailed[] = "保存失败，请重新刷卡...";
const char kSaveCall[] = "VXRC_SaveIDCard";

// The library's UTF-16 value as the program converts it: the thread's ANSI
// code page, its default character for what the code page lacks, up to the
// first NUL.
std::string ToAnsi(const std::wstring& wide)
{
    const int n = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string text(n > 0 ? n : 1, '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, text.data(), n, nullptr, nullptr);
    text.resize(strlen(text.c_str()));
    return text;
}

std::wstring Copies(const std::wstring& piece, int count)
{
    std::wstring text;
    for (int i = 0; i < count; ++i)
        text += piece;
    return text;
}

// Card A's labels with one of them replaced.
std::vector<std::string> LabelsWith(int id, const std::string& text)
{
    std::vector<std::string> labels = kCardALabels;
    for (size_t i = 0; i < std::size(kHolderLabelIds); ++i)
        if (kHolderLabelIds[i] == id)
            labels[i] = text;
    return labels;
}

struct ValueCase
{
    const char* name;
    const char* key;
    const char* written;  // UTF-8, in the scenario's notation
    int label;            // the label that shows it
    std::wstring shown;   // what the label shows, before the conversion
};

void PrintTo(const ValueCase& c, std::ostream* os)
{
    *os << c.name;
}

class ValueRun : public KarovexRun, public ::testing::WithParamInterface<ValueCase>
{
};

// The card is shown with the value converted as the design converts it,
// the polls go on, and a save under a number that is no plain file name is
// refused without a call to the library.
TEST_P(ValueRun, ShowsTheConvertedValueAndPollsOn)
{
    const ValueCase& c = GetParam();
    CardProps props;
    for (const auto& prop : kCardA)
        if (prop.first != c.key)
            props.push_back(prop);
    ASSERT_TRUE(MakeRecordFolder());
    ASSERT_TRUE(Start(CScenario().Card("A", props).Value(c.key, c.written).Poll("1:A -2 repeat")));
    ASSERT_TRUE(WaitPollsDone(1));
    const std::vector<std::string> expected = LabelsWith(c.label, ToAnsi(c.shown));
    EXPECT_TRUE(WaitUntil([&] { return HolderLabels() == expected; }, kWaitMs))
        << ::testing::PrintToString(HolderLabels());
    EXPECT_EQ(Label(IDC_MESSAGE), kReadOk);

    if (c.label == IDC_ID_NUMBER)
    {
        ASSERT_TRUE(Click(IDC_BTN_SAVE));
        EXPECT_TRUE(WaitLabel(IDC_MESSAGE, kSaveFailed)) << Label(IDC_MESSAGE);
        EXPECT_EQ(Calls(kSaveCall), 0u);
    }
    const size_t polls = Calls("VXRC_ReadCard");
    EXPECT_TRUE(WaitPollsDone(polls + 2)) << "the polling stopped";
    EXPECT_TRUE(m_process.IsRunning());
}

const ValueCase kValueCases[] = {
    {"LongAddress", "Address", u8"\"北京市朝阳区\" * 1000", IDC_ADDRESS, Copies(L"北京市朝阳区", 1000)},
    {"LongName", "Name", u8"\"张\" * 5000", IDC_NAME, Copies(L"张", 5000)},
    {"EmptyName", "Name", u8"\"\"", IDC_NAME, L""},
    {"BlankName", "Name", u8"\"  \\u0009  \"", IDC_NAME, L""},
    {"BlankAddress", "Address", u8"\"   \"", IDC_ADDRESS, L"   "},
    {"LoneHighSurrogate", "Name", u8"\"张\\uD800三\"", IDC_NAME, L"张\xD800三"},
    {"LoneLowSurrogate", "Issuer", u8"\"\\uDC00北京\\uDBFF\"", IDC_ISSUER, L"\xDC00北京\xDBFF"},
    {"ControlCharacters", "Address", u8"\"北\\u0001京\\u0007\\u000D\\u000A市\\u001B\\u007F\"", IDC_ADDRESS,
     L"北\x01京\x07\r\n市\x1B\x7F"},
    {"NulInside", "Address", u8"\"北京\\u0000市\"", IDC_ADDRESS, L"北京"},
    {"OutsideCodePage936", "Name", u8"\"李ก\\uD83D\\uDE00ا\"", IDC_NAME, L"李\x0E01\xD83D\xDE00\x0627"},
    {"NumberWithALoneSurrogate", "IdNum", u8"\"11010519880615031\\uD800\"", IDC_ID_NUMBER, L"11010519880615031\xD800"},
    {"NumberOutsideCodePage936", "IdNum", u8"\"1101051988061503ก\"", IDC_ID_NUMBER, L"1101051988061503\x0E01"},
    {"NumberVeryLong", "IdNum", u8"\"1\" * 5000", IDC_ID_NUMBER, Copies(L"1", 5000)},
};

INSTANTIATE_TEST_SUITE_P(Value, ValueRun, ::testing::ValuesIn(kValueCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A 24-bit BMP file header and info header; the pixels follow.
std::string BmpHeader(int32_t width, int32_t height, uint32_t fileSize)
{
    std::string bytes(54, '\0');
    auto put = [&bytes](size_t at, uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes[at + i] = static_cast<char>(value >> (8 * i));
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put(2, fileSize, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, static_cast<uint32_t>(width), 4);
    put(22, static_cast<uint32_t>(height), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    return bytes;
}

std::string SmallBmp()
{
    return BmpHeader(40, 50, 54 + 120 * 50) + std::string(120 * 50, '\x60');
}

struct PhotoCase
{
    const char* name;
    std::string bytes;  // of zp.bmp as the library leaves it
};

void PrintTo(const PhotoCase& c, std::ostream* os)
{
    *os << c.name;
}

class PhotoRun : public KarovexRun, public ::testing::WithParamInterface<PhotoCase>
{
};

// Whatever the library leaves as the photo, the record is shown, paints
// go on drawing (the photo is decoded at every paint) and the polls go on;
// no message box comes up.
TEST_P(PhotoRun, RecordShowsAndThePollingGoesOn)
{
    ASSERT_TRUE(e2e::WriteTextFile(m_folder.File("photo.bmp"), GetParam().bytes));
    ASSERT_TRUE(Start(CScenario().Card("A", kCardA).Photo("file photo.bmp").Poll("1:A -2 repeat")));
    ASSERT_TRUE(WaitPollsDone(1));
    EXPECT_TRUE(WaitUntil([&] { return HolderLabels() == LabelsWith(0, ""); }, kWaitMs))
        << ::testing::PrintToString(HolderLabels());
    for (int i = 0; i < 5; ++i)
    {
        RedrawWindow(m_hwndMain, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        DWORD_PTR result = 0;
        ASSERT_TRUE(SendMessageTimeoutA(m_hwndMain, WM_NULL, 0, 0, SMTO_NORMAL, kWaitMs, &result));
    }
    const size_t polls = Calls("VXRC_ReadCard");
    EXPECT_TRUE(WaitPollsDone(polls + 2)) << "the polling stopped";
    EXPECT_EQ(FindMessageBox(m_process.Pid(), 0), nullptr);
    EXPECT_TRUE(m_process.IsRunning());
}

const PhotoCase kPhotoCases[] = {
    {"Empty", ""},
    {"HeaderOnly", SmallBmp().substr(0, 54)},
    {"TruncatedPixels", SmallBmp().substr(0, 54 + 120 * 10)},
    {"NotABmp", "GIF89a this is no bitmap at all"},
    {"EnormousSize", BmpHeader(0x7FFFFFFF, 0x7FFFFFFF, 0xFFFFFFFF) + std::string(120 * 50, '\x60')},
    {"NegativeWidth", BmpHeader(-40, 50, 54 + 120 * 50) + std::string(120 * 50, '\x60')},
};

INSTANTIATE_TEST_SUITE_P(Photo, PhotoRun, ::testing::ValuesIn(kPhotoCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Moves the program into a folder whose name makes the library's path
// (folder, backslash, VXReadcarder.dll) `bytes` long.
class LongFolderRun : public KarovexRun
{
protected:
    void MoveProgramToLibraryPathOf(size_t bytes)
    {
        const size_t fixed = m_folder.Path().size() + 1 + std::string("\\VXReadcarder.dll").size();
        ASSERT_GT(bytes, fixed + 20);
        ASSERT_TRUE(MoveProgramTo(std::string(bytes - fixed, 'd')));
        ASSERT_EQ((AppDir() + "VXReadcarder.dll").size(), bytes);
    }
};

// In the longest folder the library can be loaded from, the program starts
// and reads; the record path is longer still, and the save hands the
// library the whole of it, never one cut short into another file, and says
// what the library answered.
TEST_F(LongFolderRun, LongestFolderTheLibraryLoadsFromReadsAndSavesWholePaths)
{
    ASSERT_NO_FATAL_FAILURE(MoveProgramToLibraryPathOf(MAX_PATH - 1));
    ASSERT_TRUE(MakeRecordFolder());
    ASSERT_TRUE(Start(CScenario().Card("A", kCardA).Poll("1:A -2 repeat")));
    ASSERT_TRUE(WaitPollsDone(1));
    EXPECT_TRUE(WaitUntil([&] { return HolderLabels() == LabelsWith(0, ""); }, kWaitMs))
        << ::testing::PrintToString(HolderLabels());

    ASSERT_TRUE(Click(IDC_BTN_SAVE));
    ASSERT_TRUE(WaitCalls(kSaveCall, 1));
    const CallLog saves = CallsTo(Log(), kSaveCall);
    const std::string path = RecordPath("110105198806150315");
    EXPECT_EQ(saves.at(0).arg, AnsiToUtf8(path));
    const bool saved = saves.at(0).result == "1";
    EXPECT_TRUE(WaitLabel(IDC_MESSAGE, saved ? "保存成功，请重新刷卡..." : kSaveFailed)) << Label(IDC_MESSAGE);
    std::set<std::string> records;
    WIN32_FIND_DATAA fd;
    HANDLE hFind = FindFirstFileA((AppDir() + "CardBmp\\*.jpg").c_str(), &fd);
    for (BOOL more = hFind != INVALID_HANDLE_VALUE; more; more = FindNextFileA(hFind, &fd))
        records.insert(fd.cFileName);
    if (hFind != INVALID_HANDLE_VALUE)
        FindClose(hFind);
    EXPECT_EQ(records, saved ? std::set<std::string>{"110105198806150315.jpg"} : std::set<std::string>{});
    std::cout << "[   INFO   ] a record path of " << path.size() << " bytes: library answered " << saves.at(0).result
              << "\n";
}

// The program at the longest path a program starts from (259 bytes): its
// library's path is 5 bytes longer, past the limit, so the library cannot
// be loaded and the program ends at start with the status of a missing
// library, showing no window.
TEST_F(LongFolderRun, FolderTooLongForTheLibraryEndsTheStart)
{
    ASSERT_NO_FATAL_FAILURE(MoveProgramToLibraryPathOf(MAX_PATH - 1 + 5));
    ASSERT_EQ((AppDir() + "Karovex.exe").size(), size_t(MAX_PATH - 1));
    ASSERT_TRUE(Launch(CScenario().Card("A", kCardA).Poll("1:A -2 repeat")));
    EXPECT_EQ(WaitExitStatus(), 2u);
    EXPECT_TRUE(Log().empty());
}

}  // namespace
