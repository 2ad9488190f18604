#include "records/RecordIndex.h"

#include "core/record_path.h"
#include "records/SqliteDb.h"
#include "records/SqliteTransaction.h"
#include "records/quick_check.h"
#include "records/record_schema.h"
#include "records/set_aside.h"

namespace
{

constexpr const char kColumns[] = "id_number, name, sex, nation, birth_date, address, issuer, validity, file_name,"
                                  " first_saved, last_saved, save_count";

// A code of our own, in SQLite's terms, for an index made by a newer
// program (SQLITE_FORMAT is unused by SQLite itself). A file another
// program holds unshared is answered as busy, as a lock would be.
constexpr int kNewerSchema = SQLITE_FORMAT;

bool IsCorrupt(int rc)
{
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

}  // namespace

// The one map from what SQLite answered to what the window says.
KxIndexState IndexStateOf(int rc)
{
    switch (rc & 0xff)
    {
    case SQLITE_OK:
        return KxIndexState::Ready;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return KxIndexState::Locked;
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return KxIndexState::ReadOnly;
    case kNewerSchema:
        return KxIndexState::NewerSchema;
    default:
        return KxIndexState::Failed;
    }
}

namespace
{

// SQLite answers "cannot open" when another program holds the file with no
// sharing (Windows's sharing or lock violation): the index is in use, not
// broken.
bool HeldByAnother(int rc, int nSystemError)
{
#ifdef _WIN32
    constexpr int kSharingViolation = 32, kLockViolation = 33;  // ERROR_SHARING_VIOLATION, ERROR_LOCK_VIOLATION
    return (rc & 0xff) == SQLITE_CANTOPEN && (nSystemError == kSharingViolation || nSystemError == kLockViolation);
#else
    (void)rc;
    (void)nSystemError;
    return false;
#endif
}

// The check reads every page: a damaged index found at open is set aside
// before anything is written into it. A page that could not be read is not
// damage (see QuickCheckVerdict).
int QuickCheck(CSqliteDb& db)
{
    CSqliteStatement stmt(db, "PRAGMA quick_check");
    if (!stmt.IsValid())
        return stmt.ErrorCode();
    std::vector<std::string> lines;
    int rc = SQLITE_ROW;
    while ((rc = stmt.Step()) == SQLITE_ROW)
        lines.push_back(stmt.ColumnText(0));
    return rc == SQLITE_DONE ? QuickCheckVerdict(lines) : rc;
}

int SwitchToWal(CSqliteDb& db)
{
    CSqliteStatement stmt(db, "PRAGMA journal_mode = WAL");
    if (!stmt.IsValid())
        return stmt.ErrorCode();
    const int rc = stmt.Step();
    if (rc != SQLITE_ROW)
        return rc;
    // SQLite answers with the mode it kept when it cannot switch (a folder it
    // cannot write its -wal file into, say).
    return stmt.ColumnText(0) == "wal" ? SQLITE_OK : SQLITE_READONLY;
}

// The -wal and -shm files stay when the last writer closes, so that a later
// reader, such as each opening of the records window, finds them rather than
// looking for missing files and making them: beside 100,000 records, each
// lookup of a missing name costs a scan of the whole folder on a
// case-insensitive file system emulated over one that is not (Wine), about
// a third of a second per reader in all. With a size limit, the last writer
// empties the -wal as it closes, and a long-running one keeps it small.
// Deleted rows are overwritten, not left in free pages: an operator who
// deletes a record means the holder's data.
void SetUpWriter(CSqliteDb& db)
{
    int nKeep = 1;
    sqlite3_file_control(db.Handle(), "main", SQLITE_FCNTL_PERSIST_WAL, &nKeep);
    db.Exec("PRAGMA journal_size_limit = 4194304");
    db.Exec("PRAGMA secure_delete = ON");
}

void ReadRow(const CSqliteStatement& stmt, KxRecordRow& row)
{
    std::string* fields[] = {&row.idNumber, &row.name,     &row.sex,      &row.nation,     &row.birthDate, &row.address,
                             &row.issuer,   &row.validity, &row.fileName, &row.firstSaved, &row.lastSaved};
    int column = 0;
    for (std::string* field : fields)
        stmt.ColumnText(column++, *field);
    row.nSaveCount = static_cast<int>(stmt.ColumnInt(column));
    row.bIndexed = true;
}

// Reads into the rows already there, so that the strings of the last reading
// are reused rather than allocated again. A number that could not name a
// record (a row planted by hand) is skipped here, before anything can make
// a path, a command line or a spreadsheet cell of it. The SQLite code.
int ReadRows(CSqliteStatement& stmt, std::vector<KxRecordRow>& rows)
{
    std::size_t count = 0;
    int rc = SQLITE_ROW;
    while ((rc = stmt.Step()) == SQLITE_ROW)
    {
        if (count == rows.size())
            rows.emplace_back();
        ReadRow(stmt, rows[count]);
        if (IsSafeRecordName(rows[count].idNumber))
            ++count;
    }
    rows.resize(rc == SQLITE_DONE ? count : 0);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

}  // namespace

CRecordIndex::CRecordIndex() = default;
CRecordIndex::~CRecordIndex() = default;

bool CRecordIndex::Cancelled() const
{
    return m_pCancel && m_pCancel->load();
}

// Notes a call's SQLite code for LastCode; true for SQLITE_OK.
bool CRecordIndex::Result(int rc)
{
    m_nLastCode = rc;
    return rc == SQLITE_OK;
}

// Notes a failure's code (never SQLITE_OK); false.
bool CRecordIndex::Fail(int rc)
{
    m_nLastCode = rc == SQLITE_OK ? SQLITE_ERROR : rc;
    return false;
}

// Waits for another writer in short sleeps, as sqlite3_busy_timeout would,
// but gives up at once when cancelled: closing the records window never
// waits for another program.
int CRecordIndex::OnBusy(void* pThis, int nCount)
{
    constexpr int kPauseMs = 10;
    auto* self = static_cast<CRecordIndex*>(pThis);
    const auto now = std::chrono::steady_clock::now();
    if (nCount == 0)
        self->m_busySince = now;
    if (self->Cancelled() || now - self->m_busySince >= std::chrono::milliseconds(self->m_nBusyMs))
        return 0;
    sqlite3_sleep(kPauseMs);
    return self->Cancelled() ? 0 : 1;
}

// Opens the connection with the waits and the cancelling every use needs.
// SQLite's Windows layer retries a file held unshared a few times on open
// (bounded where it is compiled, third_party/sqlite); that is no busy wait.
int CRecordIndex::OpenFile(const std::string& strPath, int nFlags, int nBusyMs)
{
    Close();
    m_nBusyMs = nBusyMs;
    if (Cancelled())
        return SQLITE_INTERRUPT;
    m_pDb = std::make_unique<CSqliteDb>();
    // One thread at a time per connection, so SQLite's own mutex is not needed.
    const int rc = m_pDb->Open(strPath, nFlags | SQLITE_OPEN_NOMUTEX);
    if (rc != SQLITE_OK)
        return HeldByAnother(rc, m_pDb->OpenSystemError()) ? SQLITE_BUSY : rc;
    sqlite3_busy_handler(m_pDb->Handle(), &CRecordIndex::OnBusy, this);
    if (m_pCancel)
    {
        // SQLite asks every so many steps of a statement whether to go on.
        constexpr int kStepsBetweenAsks = 1000;
        sqlite3_progress_handler(
            m_pDb->Handle(), kStepsBetweenAsks,
            [](void* pCancel) { return static_cast<const std::atomic<bool>*>(pCancel)->load() ? 1 : 0; },
            const_cast<std::atomic<bool>*>(m_pCancel));
    }
    return SQLITE_OK;
}

bool CRecordIndex::IsOpen() const
{
    return m_pDb && m_pDb->IsOpen();
}

void CRecordIndex::Close()
{
    m_pDb.reset();
}

KxIndexState CRecordIndex::Open(const std::string& strPath, int nBusyMs)
{
    m_strSetAside.clear();
    int rc = Connect(strPath, nBusyMs);
    if (IsCorrupt(rc))
    {
        Close();
        // A file that cannot be set aside whole (a journal held open by
        // another program, say) stays where it was: unavailable for now.
        m_strSetAside = SetAsideDatabase(strPath, LocalStamp());
        if (m_strSetAside.empty())
        {
            m_nLastCode = rc;
            return KxIndexState::Failed;
        }
        rc = Connect(strPath, nBusyMs);
        if (rc == SQLITE_OK)
            return KxIndexState::SetAside;
        if (IsCorrupt(rc))
            rc = SQLITE_ERROR;  // a new file is never damaged: something else is wrong
    }
    if (rc != SQLITE_OK)
        Close();
    m_nLastCode = rc;
    return IndexStateOf(rc);
}

// Opens, checks and migrates; the SQLite result code (kNewerSchema for an
// index made by a newer program).
int CRecordIndex::Connect(const std::string& strPath, int nBusyMs)
{
    int rc = OpenFile(strPath, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nBusyMs);
    if (rc != SQLITE_OK)
        return rc;
    SetUpWriter(*m_pDb);
    // SQLite falls back to reading a file it may not write.
    if (sqlite3_db_readonly(m_pDb->Handle(), "main") == 1)
        return SQLITE_READONLY;
    int version = 0;
    rc = ReadSchemaVersion(*m_pDb, version);
    if (rc == SQLITE_OK && version > RecordSchemaVersion())
        return kNewerSchema;
    if (rc == SQLITE_OK && version > 0)
        rc = QuickCheck(*m_pDb);
    if (rc == SQLITE_OK)
        rc = UseWal();
    if (rc == SQLITE_OK && version < RecordSchemaVersion())
        rc = MigrateSchema(*m_pDb, version);
    if (rc == SQLITE_OK && version > RecordSchemaVersion())
        return kNewerSchema;
    return rc;
}

// Switching a new file to WAL needs it to itself, and SQLite answers busy at
// once there rather than calling the busy handler: wait as it would.
int CRecordIndex::UseWal()
{
    for (int n = 0;; ++n)
    {
        const int rc = SwitchToWal(*m_pDb);
        if ((rc & 0xff) != SQLITE_BUSY || !OnBusy(this, n))
            return rc;
    }
}

KxIndexState CRecordIndex::OpenToRead(const std::string& strPath, int nBusyMs)
{
    return OpenAsIs(strPath, SQLITE_OPEN_READONLY, nBusyMs);
}

KxIndexState CRecordIndex::OpenToWrite(const std::string& strPath, int nBusyMs)
{
    return OpenAsIs(strPath, SQLITE_OPEN_READWRITE, nBusyMs);
}

KxIndexState CRecordIndex::OpenAsIs(const std::string& strPath, int nFlags, int nBusyMs)
{
    m_strSetAside.clear();
    const int rc = ConnectAsIs(strPath, nFlags, nBusyMs);
    if (rc != SQLITE_OK)
        Close();
    m_nLastCode = rc;
    return IndexStateOf(rc);
}

int CRecordIndex::ConnectAsIs(const std::string& strPath, int nFlags, int nBusyMs)
{
    int rc = OpenFile(strPath, nFlags, nBusyMs);
    if (rc == SQLITE_OK && (nFlags & SQLITE_OPEN_READWRITE))
        SetUpWriter(*m_pDb);
    int version = 0;
    if (rc == SQLITE_OK)
        rc = ReadSchemaVersion(*m_pDb, version);
    if (rc != SQLITE_OK)
        return rc;
    return version > RecordSchemaVersion() ? kNewerSchema : version == RecordSchemaVersion() ? SQLITE_OK : SQLITE_ERROR;
}

bool CRecordIndex::Upsert(const KxRecordRow& row, const std::string& strSavedAt)
{
    if (!IsOpen())
        return Fail(SQLITE_MISUSE);
    if (!IsSafeRecordName(row.idNumber))
        return Fail(SQLITE_CONSTRAINT);
    // Made first so that it rolls back after the statement is finalised.
    CSqliteTransaction transaction(*m_pDb);
    CSqliteStatement stmt(*m_pDb,
                          "INSERT INTO records (id_number, name, sex, nation, birth_date, address, issuer, validity,"
                          " file_name, first_saved, last_saved, save_count)"
                          " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?10, 1)"
                          " ON CONFLICT (id_number) DO UPDATE SET name = excluded.name, sex = excluded.sex,"
                          " nation = excluded.nation, birth_date = excluded.birth_date, address = excluded.address,"
                          " issuer = excluded.issuer, validity = excluded.validity, file_name = excluded.file_name,"
                          " last_saved = excluded.last_saved, save_count = save_count + 1");
    if (!stmt.IsValid())
        return Fail(stmt.ErrorCode());
    const std::string* values[] = {&row.idNumber, &row.name,   &row.sex,      &row.nation,   &row.birthDate,
                                   &row.address,  &row.issuer, &row.validity, &row.fileName, &strSavedAt};
    for (int i = 0; i < static_cast<int>(std::size(values)); ++i)
        if (!stmt.BindText(i + 1, *values[i]))
            return Fail(m_pDb->ErrorCode());
    int rc = transaction.Begin();
    if (rc == SQLITE_OK)
        rc = stmt.Step() == SQLITE_DONE ? transaction.Commit() : m_pDb->ErrorCode();
    return Result(rc);
}

bool CRecordIndex::Newest(int nCount, std::vector<KxRecordRow>& rows)
{
    const std::string strSql =
        std::string("SELECT ") + kColumns + " FROM records ORDER BY last_saved DESC, id_number LIMIT ?1";
    return ReadAll(strSql.c_str(), nCount, rows);
}

bool CRecordIndex::AllRows(std::vector<KxRecordRow>& rows)
{
    const std::string strSql = std::string("SELECT ") + kColumns + " FROM records";
    return ReadAll(strSql.c_str(), -1, rows);
}

// nLimit: bound to ?1 when not negative.
bool CRecordIndex::ReadAll(const char* szSql, int nLimit, std::vector<KxRecordRow>& rows)
{
    int rc = SQLITE_MISUSE;
    if (IsOpen())
    {
        CSqliteStatement stmt(*m_pDb, szSql);
        if (!stmt.IsValid())
            rc = stmt.ErrorCode();
        else if (nLimit >= 0 && !stmt.BindInt(1, nLimit))
            rc = m_pDb->ErrorCode();
        else
            rc = ReadRows(stmt, rows);
    }
    if (rc != SQLITE_OK)
        rows.clear();
    return rc == SQLITE_OK ? Result(rc) : Fail(rc);
}

// Runs one DELETE per row in one transaction, all or none.
bool CRecordIndex::DeleteEach(const char* szSql, std::size_t nRows,
                              const std::function<bool(CSqliteStatement&, std::size_t)>& bind)
{
    if (!IsOpen())
        return Fail(SQLITE_MISUSE);
    CSqliteTransaction transaction(*m_pDb);
    CSqliteStatement stmt(*m_pDb, szSql);
    if (!stmt.IsValid() || transaction.Begin() != SQLITE_OK)
        return Fail(m_pDb->ErrorCode());
    for (std::size_t i = 0; i < nRows; ++i)
    {
        stmt.Reset();
        if (!bind(stmt, i) || stmt.Step() != SQLITE_DONE)
            return Fail(m_pDb->ErrorCode());
    }
    const int rc = transaction.Commit();
    return rc == SQLITE_OK ? Result(rc) : Fail(m_pDb->ErrorCode());
}

bool CRecordIndex::Forget(const std::vector<KxRecordRow>& rows)
{
    return DeleteEach("DELETE FROM records WHERE id_number = ?1 AND last_saved = ?2", rows.size(),
                      [&rows](CSqliteStatement& stmt, std::size_t i) {
                          return stmt.BindText(1, rows[i].idNumber) && stmt.BindText(2, rows[i].lastSaved);
                      });
}

bool CRecordIndex::NoteHandover(const std::string& client, const std::string& idNumber, const std::string& strAt)
{
    return NoteHandovers({{client, idNumber, strAt}});
}

// One commit for all: the rows of one read's pushes to every socket are
// logged together, and a card is handed over only once its row is in.
bool CRecordIndex::NoteHandovers(const std::vector<KxHandoverNote>& notes)
{
    if (!IsOpen())
        return Fail(SQLITE_MISUSE);
    for (const KxHandoverNote& note : notes)
        if (note.client.empty() || note.idNumber.empty())
            return Fail(SQLITE_CONSTRAINT);
    // Made first so that it rolls back after the statement is finalised.
    CSqliteTransaction transaction(*m_pDb);
    CSqliteStatement stmt(*m_pDb, "INSERT INTO handovers (client, id_number, first_at, last_at, times)"
                                  " VALUES (?1, ?2, ?3, ?3, 1)"
                                  " ON CONFLICT (client, id_number) DO UPDATE SET last_at = excluded.last_at,"
                                  " times = times + 1");
    if (!stmt.IsValid())
        return Fail(stmt.ErrorCode());
    int rc = transaction.Begin();
    if (rc != SQLITE_OK)
        return Fail(rc);
    for (const KxHandoverNote& note : notes)
    {
        stmt.Reset();
        if (!stmt.BindText(1, note.client) || !stmt.BindText(2, note.idNumber) || !stmt.BindText(3, note.at) ||
            stmt.Step() != SQLITE_DONE)
            return Fail(m_pDb->ErrorCode());
    }
    rc = transaction.Commit();
    return rc == SQLITE_OK ? Result(rc) : Fail(rc);
}

bool CRecordIndex::CanWrite()
{
    if (!IsOpen())
        return Fail(SQLITE_MISUSE);
    CSqliteTransaction transaction(*m_pDb);
    const int rc = transaction.Begin();
    return rc == SQLITE_OK ? Result(rc) : Fail(rc);  // rolled back by the destructor
}

bool CRecordIndex::RecentHandovers(int nLimit, std::vector<KxHandoverRow>& rows)
{
    rows.clear();
    if (!IsOpen())
        return Fail(SQLITE_MISUSE);
    CSqliteStatement stmt(*m_pDb, "SELECT client, id_number, first_at, last_at, times FROM handovers"
                                  " ORDER BY last_at DESC, client, id_number LIMIT ?1");
    if (!stmt.IsValid())
        return Fail(stmt.ErrorCode());
    if (!stmt.BindInt(1, nLimit))
        return Fail(m_pDb->ErrorCode());
    int rc = SQLITE_ROW;
    while ((rc = stmt.Step()) == SQLITE_ROW)
    {
        KxHandoverRow& row = rows.emplace_back();
        stmt.ColumnText(0, row.client);
        stmt.ColumnText(1, row.idNumber);
        stmt.ColumnText(2, row.firstAt);
        stmt.ColumnText(3, row.lastAt);
        row.nCount = static_cast<int>(stmt.ColumnInt(4));
    }
    if (rc != SQLITE_DONE)
    {
        rows.clear();
        return Fail(rc);
    }
    return Result(SQLITE_OK);
}
