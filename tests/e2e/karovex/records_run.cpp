/*
 * Puts record images and index rows on disk, drives the program's main and records windows through
 * their controls, and reads back what the list and the index hold. Seeding uses its own index
 * connection and ends before the program is started. OpenRecords must succeed before the list and
 * notice helpers are used, since they work on the window handle it stores. Seeded times and the
 * times a test expects are both counted back from one moment, m_ftNow, so they can be compared as
 * text.
 */
#include "records_run.h"

#include <cstdio>

#include "records/RecordIndex.h"
#include "records/SqliteDb.h"

using namespace uidrv;

namespace
{

constexpr char kSaveOk[] = "保存成功，请重新刷卡...";
constexpr LONGLONG kTicksPerSecond = 10000000;  // FILETIME counts 100 ns

// Gives local time to the second. The separator is a space for the form the list shows and 'T' for
// the form the index stores.
std::string Iso(const FILETIME& ftUtc, char separator)
{
    FILETIME ftLocal{};
    SYSTEMTIME st{};
    FileTimeToLocalFileTime(&ftUtc, &ftLocal);
    FileTimeToSystemTime(&ftLocal, &st);
    char text[32];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u%c%02u:%02u:%02u", st.wYear, st.wMonth, st.wDay, separator,
                  st.wHour, st.wMinute, st.wSecond);
    return text;
}

bool SetWriteTime(const std::string& path, const FILETIME& ft)
{
    const HANDLE hFile = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     OPEN_EXISTING, 0, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return false;
    // The two null pointers leave the creation and access times alone; only the last write time
    // changes.
    const bool ok = SetFileTime(hFile, nullptr, nullptr, &ft) != FALSE;
    CloseHandle(hFile);
    return ok;
}

// The test's own connection: never creates the file.
class CIndexReader
{
public:
    explicit CIndexReader(const std::string& ansiPath)
    {
        m_bOpen = m_db.Open(AnsiToUtf8(ansiPath), SQLITE_OPEN_READWRITE) == SQLITE_OK;
        // The program may be writing the index at the same time, so a read waits up to 5 s for its
        // lock instead of failing at once.
        if (m_bOpen)
            sqlite3_busy_timeout(m_db.Handle(), 5000);
    }
    // The first column of every row; empty when the query fails.
    std::vector<std::string> Column(const std::string& sql, const std::string& param = std::string())
    {
        std::vector<std::string> values;
        if (!m_bOpen)
            return values;
        CSqliteStatement stmt(m_db, sql.c_str());
        if (!param.empty())
            stmt.BindText(1, param);
        while (stmt.IsValid() && stmt.Step() == SQLITE_ROW)
            values.push_back(stmt.ColumnText(0));
        return values;
    }

private:
    CSqliteDb m_db;
    bool m_bOpen = false;
};

}  // namespace

// A whole second, so that a time shown to the second is the time set.
FILETIME RecordsRun::Now()
{
    FILETIME ft{};
    GetSystemTimeAsFileTime(&ft);
    ULARGE_INTEGER t{{ft.dwLowDateTime, ft.dwHighDateTime}};
    // Drops the part of a second: 123456789 ticks lose 3456789 and become 120000000, exactly 12 s.
    t.QuadPart -= t.QuadPart % kTicksPerSecond;
    return FILETIME{t.LowPart, t.HighPart};
}

// Counts from m_ftNow, not from the clock, so repeated calls with one argument agree however long
// the test runs. 3600 takes off 36000000000 ticks.
FILETIME RecordsRun::FileTimeAgo(LONGLONG secondsAgo) const
{
    ULARGE_INTEGER t{{m_ftNow.dwLowDateTime, m_ftNow.dwHighDateTime}};
    t.QuadPart -= static_cast<ULONGLONG>(secondsAgo) * kTicksPerSecond;
    return FILETIME{t.LowPart, t.HighPart};
}

std::string RecordsRun::ShownTime(LONGLONG secondsAgo) const
{
    return Iso(FileTimeAgo(secondsAgo), ' ');
}

bool WriteImage(const std::string& path, COLORREF colour, int width, int height)
{
    HDC hdcScreen = GetDC(nullptr);
    HDC hdc = CreateCompatibleDC(hdcScreen);
    // Made from the screen's DC because a new memory DC holds a monochrome bitmap, and a bitmap
    // compatible with that would lose the colour.
    HBITMAP hBitmap = CreateCompatibleBitmap(hdcScreen, width, height);
    ReleaseDC(nullptr, hdcScreen);
    HGDIOBJ hOld = SelectObject(hdc, hBitmap);
    const RECT rc{0, 0, width, height};
    HBRUSH hBrush = CreateSolidBrush(colour);
    FillRect(hdc, &rc, hBrush);
    DeleteObject(hBrush);
    CScreenImage image;
    const bool ok = image.CopyFrom(hdc, rc) && image.SavePng(path);
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(hdc, hOld);
    DeleteObject(hBitmap);
    DeleteDC(hdc);
    return ok;
}

bool RecordsRun::PutRecordFile(const std::string& id, LONGLONG secondsAgo)
{
    CreateDirectoryA((AppDir() + "CardBmp").c_str(), nullptr);
    // The time is set after the image is written, as writing would move it to the present.
    return WriteImage(RecordPath(id), RGB(128, 128, 128), 64, 48) &&
           SetWriteTime(RecordPath(id), FileTimeAgo(secondsAgo));
}

bool RecordsRun::PutRecords(const std::vector<RecordSeed>& seeds)
{
    CreateDirectoryA((AppDir() + "CardBmp").c_str(), nullptr);
    CRecordIndex index;
    // Any state but Ready ends the seeding, so rows are not added to an index that opened in some
    // other way.
    if (index.Open(AnsiToUtf8(IndexPath()), 5000) != KxIndexState::Ready)
        return false;
    for (const RecordSeed& seed : seeds)
    {
        if (!PutRecordFile(seed.id, seed.secondsAgo))
            return false;
        if (!seed.indexed)
            continue;
        KxRecordRow row;
        row.idNumber = seed.id;
        // Seed texts are in the program's code page and the index holds UTF-8.
        row.name = AnsiToUtf8(seed.name);
        row.sex = AnsiToUtf8("男");
        row.nation = AnsiToUtf8("汉");
        row.birthDate = seed.birthDate;
        row.address = AnsiToUtf8("北京市东城区正义路1号");
        row.issuer = AnsiToUtf8("北京市公安局东城分局");
        row.validity = "2016.03.02-2036.03.02";
        row.fileName = seed.id + ".jpg";
        // The row gets the same moment as the file's last write time.
        if (!index.Upsert(row, Iso(FileTimeAgo(seed.secondsAgo), 'T')))
            return false;
    }
    return true;
}

bool RecordsRun::StartReading(const std::vector<std::pair<std::string, CardProps>>& cards)
{
    CScenario scenario;
    std::string polls;
    for (size_t i = 0; i < cards.size(); ++i)
    {
        const std::string name = "c" + std::to_string(i);
        scenario.Card(name, cards[i].second);
        // Two cards give "1:c0 -2*6 1:c1 -2*6 repeat"; naming by position keeps the cards in the
        // order given.
        polls += "1:" + name + " -2*6 ";
    }
    return Start(scenario.Poll(polls + "repeat"));
}

bool RecordsRun::SaveWhenShown(const std::string& id)
{
    if (!WaitLabel(IDC_ID_NUMBER, id))
    {
        ADD_FAILURE() << "card " << id << " not shown: " << Label(IDC_ID_NUMBER);
        return false;
    }
    // Overwrites the message before the click; otherwise the success text left by an earlier save
    // would pass for this one.
    if (!SetLabel(IDC_MESSAGE, "#") || !Click(IDC_BTN_SAVE))
        return false;
    if (WaitLabel(IDC_MESSAGE, kSaveOk))
        return true;
    ADD_FAILURE() << "card " << id << " not saved: " << Label(IDC_MESSAGE);
    return false;
}

bool RecordsRun::OpenRecords()
{
    if (!Click(IDC_BTN_QUERY))
        return false;
    // Stored before WaitRead, which reads the notice through this handle.
    m_hwndRecords = FindWindowByTitle(m_process.Pid(), kRecordsTitle, kWaitMs);
    return m_hwndRecords != nullptr && WaitRead();
}

// The folder is read off the window's thread; the note says so meanwhile.
bool RecordsRun::WaitRead() const
{
    return WaitUntil([&] { return Notice().find("正在读取记录") == std::string::npos; }, kWaitMs);
}

HWND RecordsRun::List() const
{
    return Rec(IDC_REC_LIST);
}

std::vector<ListRow> RecordsRun::Rows() const
{
    // A list that cannot be read yields one marker row, so it is not mistaken for an empty list
    // when a test expects no records.
    return ListViewRows(List()).value_or(std::vector<ListRow>{{"<no answer>"}});
}

std::vector<std::string> RecordsRun::Ids() const
{
    std::vector<std::string> ids;
    for (const ListRow& row : Rows())
        ids.push_back(row.empty() ? std::string() : row[0]);
    return ids;
}

// A first page from the index may list the same numbers while the folder
// is still being read: what follows a listing waits for the reading too.
bool RecordsRun::WaitIds(const std::vector<std::string>& ids) const
{
    return WaitUntil([&] { return Ids() == ids && Notice().find("正在读取记录") == std::string::npos; }, kWaitMs);
}

std::string RecordsRun::Notice() const
{
    return ControlText(m_hwndRecords, IDC_REC_NOTICE).value_or("<no answer>");
}

bool RecordsRun::WaitNotice(const std::string& text) const
{
    return WaitUntil([&] { return Notice() == text; }, kWaitMs);
}

bool RecordsRun::Select(int row) const
{
    return SelectListViewRow(List(), row);
}

std::vector<std::string> RecordsRun::IndexedIds() const
{
    return CIndexReader(IndexPath()).Column("SELECT id_number FROM records ORDER BY id_number");
}

// The column goes into the SQL as text, so it may also be an expression such as
// replace(last_saved, 'T', ' '); the id is bound as a parameter.
std::string RecordsRun::IndexValue(const std::string& id, const char* column) const
{
    const auto values =
        CIndexReader(IndexPath()).Column(std::string("SELECT ") + column + " FROM records WHERE id_number = ?1", id);
    return values.empty() ? "<no row>" : values[0];
}

// SQLite answers "ok" for a sound database; when it reports several problems, the first is
// returned.
std::string RecordsRun::IntegrityCheck() const
{
    const auto values = CIndexReader(IndexPath()).Column("PRAGMA integrity_check");
    return values.empty() ? "<no answer>" : values[0];
}
