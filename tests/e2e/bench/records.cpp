// kxbench_records: the records window over 100,000 records. Not a test: it
// prints figures and fails only when it cannot measure.
//   scripts/winerun <build>/testbin/kxbench_records.exe [ROUNDS [FILES]]   (default 5)
//
// FILES: a folder already holding the 100,000 record files the benchmark
// names (scripts/bench.sh makes them outside Wine, where a file costs a
// thousandth of the time); without it they are made here. The benchmark
// makes a program folder whose CardBmp\ holds those record files and an
// index with a row for each, then measures
// - first rows: from the query button's click to the records window shown
//   and painted with its rows, against a window of this program's own that
//   fills the same kind of list view (owner data, five columns) with the
//   same rows from memory;
// - a keystroke: the search box's text changed by one character, until the
//   filtered list has been answered (the edit notifies its window before the
//   sent text returns), as a median over a typed number and name;
// - a save's extra cost: the simulated library's save alone, against the
//   save followed by the index write the worker makes (file check and upsert
//   into the 100,000-row index), both in this process;
// - the same while another program holds the index (with no sharing, and
//   by an exclusive SQLite lock): every save, and the worst one;
// - what closing the records window, F5 or a save's news cost the window's
//   thread while another program holds the index: the reading's Stop (all
//   the window does), at moments spread over the reading's first 400 ms.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench_figures.h"
#include "bench_launch.h"
#include "framework/afxconv.h"
#include "reader/RecordIndexer.h"
#include "reader/VXReadcarder.h"
#include "records/RecordIndex.h"
#include "records/SqliteDb.h"
#include "recordswnd/RecordLoader.h"
#include "res/resource.h"
#include "third_party/sqlite/sqlite3.h"
#include "uidriver.h"

namespace
{

constexpr int kRecords = 100000;
constexpr DWORD kWaitMs = 60000;

std::string IdNumber(int i)
{
    char id[32];
    snprintf(id, sizeof id, "11010519%02d%02d%02d%04d", 50 + i % 50, 1 + i % 12, 1 + i % 28, i % 10000);
    return std::string(id).substr(0, 17) + (i % 11 == 0 ? "X" : std::to_string(i % 10));
}

std::string Name(int i)
{
    // UTF-8, as the index keeps it.
    static const char* const kFamily[] = {u8"王", u8"李", u8"张", u8"刘", u8"陈", u8"杨", u8"赵", u8"黄"};
    return std::string(kFamily[i % 8]) + u8"某" + std::to_string(i);
}

// The folder's images (a few bytes each: listing reads names and times, not
// pictures) and one index row each, written in a single transaction.
bool MakeRecords(const std::string& folder, bool bFilesThere)
{
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string dbPath = folder + "\\records.db";
    {
        CRecordIndex index;  // the program's own schema
        if (index.Open(dbPath, 1000) != KxIndexState::Ready)
            return false;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open(dbPath.c_str(), &db) != SQLITE_OK)
        return false;
    // Closed as the program's own writers close the index: its -wal and
    // -shm files kept.
    int nKeep = 1;
    sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &nKeep);
    sqlite3_exec(db, "PRAGMA journal_size_limit = 4194304", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO records (id_number, name, sex, nation, birth_date, file_name, first_saved, "
                       "last_saved) VALUES (?, ?, ?, ?, '1980-01-01', ?, ?, ?)",
                       -1, &stmt, nullptr);
    bool ok = stmt != nullptr;
    for (int i = 0; ok && i < kRecords; ++i)
    {
        const std::string id = IdNumber(i), file = id + ".jpg";
        char saved[32];
        snprintf(saved, sizeof saved, "2026-%02d-%02dT%02d:%02d:00", 1 + i % 12, 1 + i % 28, i % 24, i % 60);
        const std::string name = Name(i);
        sqlite3_bind_text(stmt, 1, id.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 2, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 3, u8"男", -1, SQLITE_STATIC);
        sqlite3_bind_text(stmt, 4, u8"汉", -1, SQLITE_STATIC);
        sqlite3_bind_text(stmt, 5, file.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 6, saved, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 7, saved, -1, SQLITE_TRANSIENT);
        ok = sqlite3_step(stmt) == SQLITE_DONE && sqlite3_reset(stmt) == SQLITE_OK &&
             (bFilesThere || e2e::WriteTextFile(folder + "\\" + file, "jpg"));
    }
    sqlite3_finalize(stmt);
    ok = sqlite3_exec(db, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK && ok;
    sqlite3_close(db);
    return ok;
}

// The baseline: a window of ours with the same list view, filled with the
// same rows from memory and painted.
std::vector<std::vector<std::string>> g_rows;

LRESULT CALLBACK BaselineProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == LVN_GETDISPINFOA)
    {
        LVITEMA& item = reinterpret_cast<NMLVDISPINFOA*>(lParam)->item;
        if ((item.mask & LVIF_TEXT) && item.iItem < static_cast<int>(g_rows.size()))
            lstrcpynA(item.pszText, g_rows[item.iItem][item.iSubItem].c_str(), item.cchTextMax);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

double BaselineFirstRows()
{
    const CTimer timer;
    const HWND hwnd = CreateWindowExA(0, "KxBenchRecords", "records", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 1000,
                                      640, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    const HWND hwndList = CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA, 8,
                                          40, 580, 540, hwnd, nullptr, GetModuleHandleA(nullptr), nullptr);
    for (int c = 0; c < 5; ++c)
    {
        LVCOLUMNA column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.cx = 110;
        column.pszText = const_cast<char*>("column");
        SendMessageA(hwndList, LVM_INSERTCOLUMNA, c, reinterpret_cast<LPARAM>(&column));
    }
    SendMessageA(hwndList, LVM_SETITEMCOUNT, g_rows.size(), 0);
    UpdateWindow(hwnd);
    MSG msg;
    while (!IsPaintedWindow(hwnd) && timer.Ms() < kWaitMs)
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
    const double ms = timer.Ms();
    DestroyWindow(hwnd);
    return ms;
}

HWND RecordsList(HWND hwndRecords)
{
    return GetDlgItem(hwndRecords, IDC_REC_LIST);
}

// From the click to the window painted with its rows.
double ProgramFirstRows(const uidrv::CUiProcess& process, HWND hwndMain)
{
    const CTimer timer;
    uidrv::PostClick(GetDlgItem(hwndMain, IDC_BTN_QUERY));
    const HWND hwnd = uidrv::FindWindowByTitle(process.Pid(), "记录查询", kWaitMs);
    uidrv::WaitUntil(
        [&] { return hwnd && uidrv::ListViewItemCount(RecordsList(hwnd)).value_or(0) > 0 && IsPaintedWindow(hwnd); },
        kWaitMs, 1);
    const double ms = timer.Ms();
    PostMessageA(hwnd, WM_COMMAND, IDCANCEL, 0);
    uidrv::WaitUntil([&] { return !IsWindow(hwnd); }, kWaitMs, 5);
    return ms;
}

// Each prefix of a number and of a name, as typed one key at a time.
std::vector<double> Keystrokes(HWND hwndRecords)
{
    const HWND hwndSearch = GetDlgItem(hwndRecords, IDC_REC_SEARCH);
    std::vector<double> times;
    for (const char* pszWord : {"1101051975", "王某12"})
    {
        const std::string word = pszWord;
        std::string typed;
        for (size_t i = 0; i < word.size(); i += static_cast<unsigned char>(word[i]) >= 0x80 ? 2 : 1)
        {
            typed = word.substr(0, i + (static_cast<unsigned char>(word[i]) >= 0x80 ? 2 : 1));
            const CTimer timer;
            uidrv::SetControlText(hwndSearch, typed);
            times.push_back(timer.Ms());
        }
        uidrv::SetControlText(hwndSearch, "");
    }
    return times;
}

// The library's save alone, and followed by the worker's index write.
bool SaveCosts(const std::string& folder, int rounds, std::vector<double>& plain, std::vector<double>& indexed)
{
    const HMODULE hLib = LoadLibraryA((e2e::BinDir() + "\\VXReadcarder.dll").c_str());
    if (!hLib)
        return false;
    auto init = reinterpret_cast<PFN_VXRC_Init>(reinterpret_cast<void*>(GetProcAddress(hLib, "VXRC_Init")));
    auto read = reinterpret_cast<PFN_VXRC_ReadCard>(reinterpret_cast<void*>(GetProcAddress(hLib, "VXRC_ReadCard")));
    auto save = reinterpret_cast<PFN_VXRC_SaveIDCard>(reinterpret_cast<void*>(GetProcAddress(hLib, "VXRC_SaveIDCard")));
    if (!init || !read || !save || !init() || read() != VXRC_CARD_READ)
        return false;
    CRecordIndexer indexer;
    indexer.SetShown(KxHolderField::Name, "王某");
    indexer.SetShown(KxHolderField::IdNumber, "110105198806150315");
    std::wstring path;
    AfxAnsiToWide(CString(folder + "\\110105198806150315.jpg"), path);
    for (int i = 0; i < rounds; ++i)
    {
        CTimer timer;
        if (save(path.c_str()) != VXRC_SAVED)
            return false;
        plain.push_back(timer.Ms());
        timer = CTimer();
        save(path.c_str());
        indexer.RecordSaved(path);
        indexed.push_back(timer.Ms());
    }
    return true;
}

// Another program holding the index: with no sharing, or with SQLite's
// exclusive lock, which WAL readers cannot share either.
class CIndexHolder
{
public:
    CIndexHolder(const std::string& path, bool bUnshared)
    {
        if (bUnshared)
            m_hFile = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        else
            m_bLocked = m_db.Open(path, SQLITE_OPEN_READWRITE) == SQLITE_OK &&
                        m_db.Exec("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE;") == SQLITE_OK;
    }
    ~CIndexHolder()
    {
        if (m_hFile != INVALID_HANDLE_VALUE)
            CloseHandle(m_hFile);
    }
    bool IsHeld() const { return m_hFile != INVALID_HANDLE_VALUE || m_bLocked; }

private:
    HANDLE m_hFile = INVALID_HANDLE_VALUE;
    CSqliteDb m_db;
    bool m_bLocked = false;
};

// The reading's Stop at moments spread over its first 400 ms.
std::vector<double> LoaderStops(const std::string& folder, int rounds)
{
    const HWND hwnd = CreateWindowA("KxBenchRecords", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    std::wstring strFolder;
    AfxAnsiToWide(CString(folder + "\\"), strFolder);
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i)
    {
        CRecordLoader loader;
        loader.Start(hwnd, WM_APP, strFolder);
        Sleep(static_cast<DWORD>(5 + i * 397 % 400));
        CTimer timer;
        loader.Stop();
        times.push_back(timer.Ms());
    }
    DestroyWindow(hwnd);
    return times;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && strcmp(argv[1], "--names") == 0)  // for scripts/bench.sh
    {
        for (int i = 0; i < kRecords; ++i)
            printf("%s.jpg\n", IdNumber(i).c_str());
        return 0;
    }
    const int rounds = CountArgument(argc, argv, 5);
    e2e::CTempFolder folder;
    const bool bFilesThere = argc > 2 && MoveFileA(argv[2], folder.File("CardBmp").c_str());
    fprintf(stderr, "making %d records...\n", kRecords);
    if (!MakeRecords(folder.File("CardBmp"), bFilesThere))
        return fprintf(stderr, "cannot make the records\n"), 1;
    for (int i = 0; i < kRecords; ++i)
        g_rows.push_back({IdNumber(i), "name", "sex", "1980-01-01", "2026-01-01 00:00:00"});

    WNDCLASSA wc{};
    wc.lpfnWndProc = BaselineProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "KxBenchRecords";
    RegisterClassA(&wc);

    uidrv::CUiProcess process;
    const HWND hwndMain = StartKarovex(folder, "poll -2 repeat\n", {}, process);
    if (!hwndMain)
        return 1;
    std::vector<double> program, baseline, keys;
    for (int i = 0; i < rounds; ++i)
    {
        program.push_back(ProgramFirstRows(process, hwndMain));
        baseline.push_back(BaselineFirstRows());
    }
    uidrv::PostClick(GetDlgItem(hwndMain, IDC_BTN_QUERY));
    const HWND hwndRecords = uidrv::FindWindowByTitle(process.Pid(), "记录查询", kWaitMs);
    if (!hwndRecords)
        return fprintf(stderr, "no records window\n"), 1;
    for (int i = 0; i < rounds; ++i)
        for (double ms : Keystrokes(hwndRecords))
            keys.push_back(ms);
    process.Kill();

    std::vector<double> plain, indexed;
    SetEnvironmentVariableA("VXSIM_SCENARIO", folder.File("save.txt").c_str());
    if (!e2e::WriteTextFile(folder.File("save.txt"), "poll 1:demo1 repeat\n") ||
        !SaveCosts(folder.File("CardBmp"), rounds * 4, plain, indexed))
        return fprintf(stderr, "cannot measure saves\n"), 1;

    PrintSummary("records: first rows of 100,000 (goal 300 ms)", Summarise(program), "same list filled from memory",
                 Summarise(baseline), "ms");
    for (const bool bUnshared : {true, false})
    {
        CIndexHolder holder(folder.File("CardBmp\\records.db"), bUnshared);
        std::vector<double> heldPlain, held, stops;
        if (!holder.IsHeld() || !SaveCosts(folder.File("CardBmp"), rounds * 4, heldPlain, held))
            return fprintf(stderr, "cannot measure saves with the index held\n"), 1;
        stops = LoaderStops(folder.File("CardBmp"), rounds * 4);
        const char* how = bUnshared ? "held unshared" : "locked by SQLite";
        const std::string saveWhat = std::string("records: save with the index ") + how + " (goal + 1000 ms)";
        const std::string stopWhat = std::string("records: close or F5 with the index ") + how + " (goal 100 ms)";
        PrintSummary(saveWhat.c_str(), Summarise(held), "save alone", Summarise(heldPlain), "ms");
        printf("records: worst save with the index %s: %.1f ms\n", how, *std::max_element(held.begin(), held.end()));
        PrintSummary(stopWhat.c_str(), Summarise(stops), "-", Figures{0, 0}, "ms");
        printf("records: worst close or F5 with the index %s: %.1f ms\n", how,
               *std::max_element(stops.begin(), stops.end()));
    }
    PrintSummary("records: a keystroke's filter (goal 50 ms)", Summarise(keys), "-", Figures{0, 0}, "ms");
    const Figures save = Summarise(plain), both = Summarise(indexed);
    printf("records: a save's extra cost with the index: %.3f ms (goal 5 ms)\n", both.median - save.median);
    PrintSummary("records: save with the index", both, "save alone", save, "ms");
    return 0;
}
