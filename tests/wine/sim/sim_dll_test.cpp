// The simulated reader DLL as the program uses it: loaded by path, called
// through plain export names, steered by a scenario, watched through its
// call log. Text literals compared with UTF-8 are u8 (narrow ones are GBK).
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "VXReadcarder.h"
#include "calllog.h"
#include "image.h"
#include "record.h"

namespace
{

std::wstring ProgramDir()
{
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring dir = path;
    return dir.substr(0, dir.find_last_of(L'\\'));
}

std::wstring Widen(const char* ascii)
{
    return std::wstring(ascii, ascii + strlen(ascii));
}

bool Exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::vector<uint8_t> ReadBytes(const std::wstring& path)
{
    std::vector<uint8_t> bytes;
    const HANDLE file =
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    bytes.resize(GetFileSize(file, nullptr));
    DWORD read = 0;
    ReadFile(file, bytes.data(), DWORD(bytes.size()), &read, nullptr);
    CloseHandle(file);
    return bytes;
}

void WriteBytes(const std::wstring& path, const std::string& bytes)
{
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

void RemoveTree(const std::wstring& dir)
{
    WIN32_FIND_DATAW found;
    const HANDLE find = FindFirstFileW((dir + L"\\*").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE)
    {
        do
        {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..")
                continue;
            const std::wstring path = dir + L"\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(path);
            else
                DeleteFileW(path.c_str());
        } while (FindNextFileW(find, &found));
        FindClose(find);
    }
    RemoveDirectoryW(dir.c_str());
}

// The file as GDI+ decodes it; empty when it cannot.
sim::Image Decode(const std::wstring& path)
{
    using namespace Gdiplus;
    ULONG_PTR token = 0;
    GdiplusStartupInput input;
    sim::Image out;
    if (GdiplusStartup(&token, &input, nullptr) != Ok)
        return out;
    GpBitmap* bitmap = nullptr;
    if (DllExports::GdipCreateBitmapFromFile(path.c_str(), &bitmap) == Ok)
    {
        UINT w = 0, h = 0;
        DllExports::GdipGetImageWidth(bitmap, &w);
        DllExports::GdipGetImageHeight(bitmap, &h);
        const GpRect all{0, 0, INT(w), INT(h)};
        BitmapData data{};
        if (DllExports::GdipBitmapLockBits(bitmap, &all, ImageLockModeRead, PixelFormat24bppRGB, &data) == Ok)
        {
            out = sim::Image(int(w), int(h));
            for (int y = 0; y < out.height; ++y)
            {
                const auto* row = static_cast<const BYTE*>(data.Scan0) + y * data.Stride;
                for (int x = 0; x < out.width; ++x)
                    out.at(x, y) = {row[3 * x + 2], row[3 * x + 1], row[3 * x]};
            }
            DllExports::GdipBitmapUnlockBits(bitmap, &data);
        }
        DllExports::GdipDisposeImage(bitmap);
    }
    GdiplusShutdown(token);
    return out;
}

// Pixels in `box` that differ clearly between two pages: printed text,
// not the noise of JPEG compression.
int Differing(const sim::Image& a, const sim::Image& b, const sim::Box& box)
{
    int n = 0;
    for (int y = box.y; y < box.y + box.h; ++y)
    {
        for (int x = box.x; x < box.x + box.w; ++x)
        {
            const sim::Rgb p = a.at(x, y), q = b.at(x, y);
            n += std::abs(p.r - q.r) > 100 || std::abs(p.g - q.g) > 100 || std::abs(p.b - q.b) > 100;
        }
    }
    return n;
}

class SimDll : public ::testing::Test
{
protected:
    void SetUp() override
    {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        static int s_nRun = 0;
        m_dir =
            std::wstring(temp) + L"vxsim-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++s_nRun);
        ASSERT_TRUE(CreateDirectoryW(m_dir.c_str(), nullptr));
        const std::wstring source = ProgramDir() + L"\\" + Widen(SIM_DLL_FROM_TESTS);
        ASSERT_TRUE(CopyFileW(source.c_str(), (m_dir + L"\\VXReadcarder.dll").c_str(), FALSE))
            << "no DLL at " << SIM_DLL_FROM_TESTS;
        m_log = m_dir + L"\\calls.log";
        SetEnvironmentVariableW(L"VXSIM_SCENARIO", nullptr);
        SetEnvironmentVariableW(L"VXSIM_LOG", m_log.c_str());
        DeleteFileW(Photo().c_str());
    }

    void TearDown() override
    {
        if (m_hDll)
            FreeLibrary(m_hDll);
        SetEnvironmentVariableW(L"VXSIM_SCENARIO", nullptr);
        SetEnvironmentVariableW(L"VXSIM_LOG", nullptr);
        DeleteFileW(Photo().c_str());
        RemoveTree(m_dir);
    }

    static std::wstring Photo() { return ProgramDir() + L"\\zp.bmp"; }

    // `text` is UTF-8; through VXSIM_SCENARIO unless it lies beside the DLL.
    void Scenario(const std::string& text, bool besideDll = false)
    {
        const std::wstring path = m_dir + (besideDll ? L"\\VXReadcarder.scenario" : L"\\test.scenario");
        WriteBytes(path, text);
        if (!besideDll)
            SetEnvironmentVariableW(L"VXSIM_SCENARIO", path.c_str());
    }

    void Load()
    {
        m_hDll = LoadLibraryW((m_dir + L"\\VXReadcarder.dll").c_str());
        ASSERT_TRUE(m_hDll);
        Init = Export<PFN_VXRC_Init>("VXRC_Init");
        ReadCard = Export<PFN_VXRC_ReadCard>("VXRC_ReadCard");
        GetPropValue = Export<PFN_VXRC_GetPropValue>("VXRC_GetPropValue");
        SaveIDCard = Export<PFN_VXRC_SaveIDCard>("VXRC_SaveIDCard");
        Unit = Export<PFN_VXRC_Unit>("VXRC_Unit");
        ASSERT_TRUE(Init && ReadCard && GetPropValue && SaveIDCard && Unit);
    }

    // By plain name, as the program finds them.
    template <class F>
    F Export(const char* name)
    {
        return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(m_hDll, name)));
    }

    std::vector<int> Codes(int polls)
    {
        std::vector<int> codes;
        for (int i = 0; i < polls; ++i)
            codes.push_back(ReadCard());
        return codes;
    }

    std::vector<sim::LogLine> LogLines() { return LogLines(m_log); }
    std::vector<sim::LogLine> LogLines(const std::wstring& log)
    {
        const std::vector<uint8_t> bytes = ReadBytes(log);
        const std::string text(bytes.begin(), bytes.end());
        std::vector<sim::LogLine> lines;
        for (size_t start = 0; start < text.size();)
        {
            const size_t end = text.find('\n', start);
            sim::LogLine line;
            EXPECT_TRUE(sim::ParseLogLine(text.substr(start, end - start), line)) << text.substr(start, end - start);
            lines.push_back(line);
            start = end == std::string::npos ? text.size() : end + 1;
        }
        return lines;
    }

    std::wstring m_dir, m_log;
    HMODULE m_hDll = nullptr;
    PFN_VXRC_Init Init = nullptr;
    PFN_VXRC_ReadCard ReadCard = nullptr;
    PFN_VXRC_GetPropValue GetPropValue = nullptr;
    PFN_VXRC_SaveIDCard SaveIDCard = nullptr;
    PFN_VXRC_Unit Unit = nullptr;
};

TEST_F(SimDll, DemoWithoutScenario)
{
    Load();
    EXPECT_EQ(GetProcAddress(m_hDll, "_VXRC_Init@0"), nullptr);
    EXPECT_EQ(ReadCard(), VXRC_NO_READER) << "before VXRC_Init";
    ASSERT_EQ(Init(), 1);
    EXPECT_EQ(Codes(7), (std::vector<int>{-2, -2, -2, -2, -2, -2, 1}));
    ASSERT_TRUE(GetPropValue(L"IdNum"));
    EXPECT_EQ(wcslen(GetPropValue(L"IdNum")), 18u);
    EXPECT_STREQ(GetPropValue(L"Sex"), L"男");
    EXPECT_TRUE(Exists(Photo()));
    EXPECT_EQ(ReadCard(), VXRC_NO_CARD);
    EXPECT_EQ(Unit(), 1);
    EXPECT_EQ(ReadCard(), VXRC_NO_READER) << "after VXRC_Unit";
}

TEST_F(SimDll, SequenceAndRunOut)
{
    struct Case
    {
        const char* scenario;
        std::vector<int> codes;
    };
    const Case cases[] = {
        {"poll -1 -2 1:demo1 0 2 -5\n", {-1, -2, 1, 0, 2, -5, -5, -5}},
        {"poll -2 1:demo2 loop\n", {-2, 1, -2, 1, -2}},
        {"init 0\npoll 1:demo1\n", {-1, -1}},  // a failed start: no reader
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.scenario);
        Scenario(c.scenario);
        Load();
        EXPECT_EQ(Init(), c.codes[0] == -1 && c.codes.size() == 2 ? 0 : 1);
        EXPECT_EQ(Codes(int(c.codes.size())), c.codes);
        FreeLibrary(m_hDll);  // the next load starts afresh
        m_hDll = nullptr;
    }
}

TEST_F(SimDll, NullEmptyAndPaddedValues)
{
    Scenario(u8"poll -2 1:A -2 1:B\n"
             u8"card A\n"
             u8"Name = \"  张三  \"\n"
             u8"Nation =\n"
             u8"card B\n"
             u8"Name = 李四\n");
    Load();
    ASSERT_EQ(Init(), 1);
    EXPECT_EQ(ReadCard(), -2);
    EXPECT_EQ(GetPropValue(L"Name"), nullptr) << "no card read yet";
    EXPECT_EQ(ReadCard(), 1);
    EXPECT_STREQ(GetPropValue(L"Name"), L"  张三  ");
    ASSERT_NE(GetPropValue(L"Nation"), nullptr);
    EXPECT_STREQ(GetPropValue(L"Nation"), L"");
    EXPECT_EQ(GetPropValue(L"Issuer"), nullptr);
    EXPECT_EQ(GetPropValue(L"name"), nullptr);
    EXPECT_EQ(GetPropValue(nullptr), nullptr);
    EXPECT_EQ(ReadCard(), -2);
    EXPECT_STREQ(GetPropValue(L"Name"), L"  张三  ") << "values stay until the next card";
    EXPECT_EQ(ReadCard(), 1);
    EXPECT_STREQ(GetPropValue(L"Name"), L"李四");
    EXPECT_EQ(GetPropValue(L"Nation"), nullptr);
}

// A value stays whole in its caller's hands while another thread reads
// cards: the string handed out is neither freed nor rewritten, and the log
// shows the same whole value.
TEST_F(SimDll, ValueStaysWholeWhileAnotherThreadReadsCards)
{
    const std::string a(100, 'a'), b(100, 'b');  // the same size: a freed block is reused at once
    Scenario("poll 1:A 1:B loop\ncard A\nAddress = " + a + "\nphoto = keep\ncard B\nAddress = " + b +
             "\nphoto = keep\n");
    Load();
    ASSERT_EQ(Init(), 1);
    ASSERT_EQ(ReadCard(), 1);
    std::atomic<bool> done{false};
    std::thread cards([&] {
        while (!done)
            ReadCard();
    });
    const std::wstring wa = Widen(a.c_str()), wb = Widen(b.c_str());
    int reads = 0, torn = 0;
    for (const DWORD start = GetTickCount(); reads < 5000 && GetTickCount() - start < 1500; ++reads)
    {
        const wchar_t* value = GetPropValue(L"Address");
        const std::wstring first = value ? value : L"";
        SwitchToThread();  // the other thread reads a card meanwhile
        const std::wstring again = value ? value : L"";
        torn += (first != wa && first != wb) || again != first;
    }
    done = true;
    cards.join();
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";

    int logged = 0, badLines = 0;
    for (const sim::LogLine& line : LogLines())
    {
        if (line.call != "VXRC_GetPropValue" || line.enter)
            continue;
        ++logged;
        badLines += line.result != a && line.result != b;
    }
    EXPECT_EQ(logged, reads);
    EXPECT_EQ(badLines, 0);
}

TEST_F(SimDll, PhotoInTheProgramFolderBeforeTheCardIsReported)
{
    const std::string picture(1234, 'p');
    WriteBytes(m_dir + L"\\pic.bmp", picture);
    Scenario("poll 1:demo4 1:A 1:B\ncard A\nphoto = none\ncard B\nphoto = file pic.bmp\n");
    Load();
    ASSERT_EQ(Init(), 1);

    ASSERT_EQ(ReadCard(), 1);
    const sim::Image photo = sim::DecodeBmp24(ReadBytes(Photo()));
    EXPECT_EQ(photo.width, 102);
    EXPECT_EQ(photo.height, 126);
    EXPECT_FALSE(Exists(m_dir + L"\\zp.bmp")) << "the program's folder, not the DLL's";

    ASSERT_EQ(ReadCard(), 1);
    EXPECT_FALSE(Exists(Photo()));

    ASSERT_EQ(ReadCard(), 1);
    const std::vector<uint8_t> copied = ReadBytes(Photo());
    EXPECT_EQ(std::string(copied.begin(), copied.end()), picture);
}

TEST_F(SimDll, SaveWritesAJpegIntoExistingFoldersOnly)
{
    Scenario("poll 1:demo2\n");
    Load();
    ASSERT_EQ(Init(), 1);
    EXPECT_EQ(SaveIDCard((m_dir + L"\\early.jpg").c_str()), 0) << "no card read yet";
    ASSERT_EQ(ReadCard(), 1);

    const std::wstring missing = m_dir + L"\\missing";
    EXPECT_EQ(SaveIDCard((missing + L"\\card.jpg").c_str()), 0);
    EXPECT_FALSE(Exists(missing));

    const std::wstring folder = m_dir + L"\\记录";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    const std::wstring path = folder + L"\\马秀兰.jpg";
    ASSERT_EQ(SaveIDCard(path.c_str()), 1);
    const std::vector<uint8_t> jpeg = ReadBytes(path);
    ASSERT_GT(jpeg.size(), 2u);
    EXPECT_EQ(jpeg[0], 0xFF);
    EXPECT_EQ(jpeg[1], 0xD8);
    const sim::Image page = Decode(path);
    EXPECT_EQ(page.width, sim::kPageW);
    EXPECT_EQ(page.height, sim::kPageH);
    EXPECT_FALSE(Exists(m_dir + L"\\early.jpg"));
}

// Values and the card's own texts in their places: a long name shrinks
// short of the photo, a long address short of the number below it.
TEST_F(SimDll, RecordPrintsEachValueInItsRoom)
{
    Scenario(u8"poll 1:Full 1:Empty\n"
             u8"card Full from demo2\n"
             u8"Name = 欧阳娜娜娜丽莎·阿卜杜热合曼\n"
             u8"Address = 广西壮族自治区南宁市青秀区民族大道东段凤岭北路金湖广场东盟商务区国际公寓A座2801室附1号\n"
             u8"photo = none\n"
             u8"card Empty\n"
             u8"photo = none\n");
    Load();
    ASSERT_EQ(Init(), 1);
    const std::wstring full = m_dir + L"\\full.jpg", empty = m_dir + L"\\empty.jpg";
    ASSERT_EQ(ReadCard(), 1);
    ASSERT_EQ(SaveIDCard(full.c_str()), 1);
    ASSERT_EQ(ReadCard(), 1);
    ASSERT_EQ(SaveIDCard(empty.c_str()), 1);
    const sim::Image a = Decode(full), b = Decode(empty);
    ASSERT_EQ(a.width, sim::kPageW);
    ASSERT_EQ(b.width, sim::kPageW);

    const int fx = sim::kFrontBox.x, fy = sim::kFrontBox.y, bx = sim::kBackBox.x, by = sim::kBackBox.y;
    const sim::Box photo = sim::PhotoBox();
    using sim::Mm;
    struct Room
    {
        const char* what;
        sim::Box box;
        bool printed;
    };
    const Room rooms[] = {
        {"name", {fx + Mm(17), fy + Mm(7), photo.x - fx - Mm(17), Mm(4.5)}, true},
        {"address", {fx + Mm(17), fy + Mm(28), Mm(36), Mm(16)}, true},
        {"number", {fx + Mm(27), fy + Mm(45), Mm(50), Mm(4.5)}, true},
        {"issuer", {bx + Mm(29), by + Mm(38), Mm(40), Mm(4.5)}, true},
        {"validity", {bx + Mm(29), by + Mm(45), Mm(40), Mm(4.5)}, true},
        {"photo", photo, false},
        {"below the address", {fx + Mm(17), fy + Mm(44.8), Mm(9.5), Mm(5)}, false},
        {"card title", {bx + Mm(20), by + Mm(6), Mm(60), Mm(22)}, false},
    };
    for (const Room& room : rooms)
    {
        SCOPED_TRACE(room.what);
        if (room.printed)
            EXPECT_GT(Differing(a, b, room.box), 100);
        else
            EXPECT_EQ(Differing(a, b, room.box), 0);
    }
}

TEST_F(SimDll, SaveAnswersTheScenarioWithoutWriting)
{
    for (const int answer : {0, 2, -1})
    {
        SCOPED_TRACE(answer);
        Scenario("save " + std::to_string(answer) + "\npoll 1:demo1\n");
        Load();
        ASSERT_EQ(Init(), 1);
        ASSERT_EQ(ReadCard(), 1);
        EXPECT_EQ(SaveIDCard((m_dir + L"\\card.jpg").c_str()), answer);
        EXPECT_FALSE(Exists(m_dir + L"\\card.jpg"));
        FreeLibrary(m_hDll);
        m_hDll = nullptr;
    }
}

TEST_F(SimDll, ScenarioBesideTheDllAndSlowPolls)
{
    Scenario("poll -2 1:demo5@300\n", true);
    Load();
    ASSERT_EQ(Init(), 1);
    EXPECT_EQ(ReadCard(), -2);
    const DWORD start = GetTickCount();
    EXPECT_EQ(ReadCard(), 1);
    EXPECT_GE(GetTickCount() - start, 250u) << "the read takes its delay";
}

TEST_F(SimDll, ScenarioErrorFailsInitAndIsLogged)
{
    struct Case
    {
        const char* scenario;
        const char* note;
    };
    const Case cases[] = {
        {"poll -2\ncard A\nNmae = x\n", "line 3: unknown property 'Nmae'"},
        {"poll 1:A\ncard A\nphoto = file absent.bmp\n", "card A: no photo file"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.scenario);
        DeleteFileW(m_log.c_str());
        Scenario(c.scenario);
        Load();
        EXPECT_EQ(Init(), 0);
        EXPECT_EQ(ReadCard(), VXRC_NO_READER);
        const std::vector<sim::LogLine> lines = LogLines();
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[0].call, "VXRC_Init");
        EXPECT_TRUE(lines[0].enter);
        EXPECT_EQ(lines[1].call, "!");
        EXPECT_NE(lines[1].note.find(c.note), std::string::npos) << lines[1].note;
        EXPECT_EQ(lines[2].call, "VXRC_Init");
        EXPECT_EQ(lines[2].result, "0");
        FreeLibrary(m_hDll);
        m_hDll = nullptr;
    }
}

// The scenario's `log` line, relative to the scenario, unless VXSIM_LOG
// names a log.
TEST_F(SimDll, LogFromTheScenarioUnlessTheEnvironmentNamesOne)
{
    const std::wstring own = m_dir + L"\\own.log";
    Scenario("log own.log\npoll -2\n");
    SetEnvironmentVariableW(L"VXSIM_LOG", nullptr);
    Load();
    ASSERT_EQ(Init(), 1);
    ReadCard();
    FreeLibrary(m_hDll);
    m_hDll = nullptr;
    const std::vector<uint8_t> bytes = ReadBytes(own);
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find("VXRC_Init -> 1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("VXRC_ReadCard -> -2\n"), std::string::npos) << text;
    EXPECT_FALSE(sim::FindOverlap(LogLines(own))) << "opened during VXRC_Init, whose enter line it lacks";

    DeleteFileW(own.c_str());
    SetEnvironmentVariableW(L"VXSIM_LOG", m_log.c_str());
    Load();
    ASSERT_EQ(Init(), 1);
    EXPECT_FALSE(Exists(own));
    ASSERT_EQ(LogLines().size(), 2u);
}

TEST_F(SimDll, LogTellsCallsThreadsAndArguments)
{
    Scenario(u8"poll -2 1:A\ncard A\nName = \"王五 \"\n");
    Load();
    ASSERT_EQ(Init(), 1);
    DWORD worker = 0;
    std::thread([&] {
        worker = GetCurrentThreadId();
        ReadCard();
        ReadCard();
        GetPropValue(L"Name");
        GetPropValue(L"Sex");
    }).join();
    const std::wstring path = m_dir + L"\\a b.jpg";
    EXPECT_EQ(SaveIDCard(path.c_str()), 1);
    Unit();

    // Each call as an enter line and then its leave line.
    const std::vector<sim::LogLine> lines = LogLines();
    ASSERT_EQ(lines.size(), 14u);
    const char* const calls[] = {"VXRC_Init",         "VXRC_ReadCard",   "VXRC_ReadCard", "VXRC_GetPropValue",
                                 "VXRC_GetPropValue", "VXRC_SaveIDCard", "VXRC_Unit"};
    const char* const results[] = {"1", "-2", "1", u8"王五 ", "(null)", "1", "1"};
    for (size_t i = 0; i < lines.size(); ++i)
    {
        SCOPED_TRACE(i);
        const size_t call = i / 2;
        EXPECT_EQ(lines[i].call, calls[call]);
        EXPECT_EQ(lines[i].enter, i % 2 == 0);
        EXPECT_EQ(lines[i].result, i % 2 ? results[call] : "");
        EXPECT_EQ(lines[i].arg, lines[i - i % 2].arg);
        const bool onWorker = call >= 1 && call <= 4;
        EXPECT_EQ(lines[i].thread, onWorker ? worker : GetCurrentThreadId());
        if (i > 0)
        {
            EXPECT_GE(lines[i].ms, lines[i - 1].ms);
            EXPECT_GE(lines[i].ticks, lines[i - 1].ticks);
        }
    }
    EXPECT_FALSE(sim::FindOverlap(lines));
    EXPECT_TRUE(lines[7].resultQuoted);
    EXPECT_FALSE(lines[9].resultQuoted);
    EXPECT_EQ(lines[7].arg, "Name");
    std::string utf8Path(path.size() * 3, '\0');
    utf8Path.resize(WideCharToMultiByte(CP_UTF8, 0, path.c_str(), int(path.size()), &utf8Path[0], int(utf8Path.size()),
                                        nullptr, nullptr));
    EXPECT_EQ(lines[11].arg, utf8Path);
    EXPECT_FALSE(lines[0].arg);
}

// A read sleeping through its delay on one thread while another thread asks
// for a value: the read's enter line, written before the delay, shows both
// calls in progress at once.
TEST_F(SimDll, LogShowsCallsInProgressAtOnce)
{
    Scenario("poll 1:demo1 -2@800\n");
    Load();
    ASSERT_EQ(Init(), 1);
    ASSERT_EQ(ReadCard(), 1);
    EXPECT_FALSE(sim::FindOverlap(LogLines()));
    DWORD worker = 0;
    std::thread slow([&] {
        worker = GetCurrentThreadId();
        ReadCard();
    });
    const auto entered = [&] {
        const std::vector<uint8_t> bytes = ReadBytes(m_log);
        const std::string text(bytes.begin(), bytes.end());
        return text.find("> VXRC_ReadCard\n") != text.rfind("> VXRC_ReadCard\n");
    };
    for (const DWORD start = GetTickCount(); !entered() && GetTickCount() - start < 5000;)
        Sleep(1);
    EXPECT_TRUE(GetPropValue(L"Name"));
    slow.join();

    const std::vector<sim::LogLine> lines = LogLines();
    const std::optional<sim::CallOverlap> overlap = sim::FindOverlap(lines);
    ASSERT_TRUE(overlap);
    EXPECT_EQ(overlap->first.call, "VXRC_ReadCard");
    EXPECT_TRUE(overlap->first.enter);
    EXPECT_EQ(overlap->first.thread, worker);
    EXPECT_EQ(overlap->second.call, "VXRC_GetPropValue");
    EXPECT_EQ(overlap->second.thread, GetCurrentThreadId());
    EXPECT_EQ(lines.back().call, "VXRC_ReadCard");
    EXPECT_GE(lines.back().ms - overlap->first.ms, 700) << "the enter line comes before the delay";
}

}  // namespace
