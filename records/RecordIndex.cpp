#include "records/RecordIndex.h"

#include "core/record_path.h"
#include "records/SqliteDb.h"
#include "records/SqliteTransaction.h"
#include "records/record_query.h"
#include "records/record_schema.h"
#include "records/set_aside.h"

namespace
{

constexpr const char kColumns[] = "id_number, name, sex, nation, birth_date, address, issuer, validity, file_name,"
                                  " first_saved, last_saved, save_count";

bool IsCorrupt(int rc)
{
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

KxIndexState StateOf(int rc)
{
    switch (rc & 0xff)
    {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return KxIndexState::Locked;
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return KxIndexState::ReadOnly;
    default:
        return KxIndexState::Failed;
    }
}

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
// before anything is written into it.
int QuickCheck(CSqliteDb& db)
{
    CSqliteStatement stmt(db, "PRAGMA quick_check");
    if (!stmt.IsValid())
        return stmt.ErrorCode();
    const int rc = stmt.Step();
    if (rc != SQLITE_ROW)
        return rc;
    return stmt.ColumnText(0) == "ok" ? SQLITE_OK : SQLITE_CORRUPT;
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

// Switching a new file to WAL needs it to itself, and SQLite answers busy at
// once there rather than calling the busy handler: wait as the handler would.
int UseWal(CSqliteDb& db, int nBusyMs)
{
    constexpr int kPauseMs = 10;
    for (int waited = 0;; waited += kPauseMs)
    {
        const int rc = SwitchToWal(db);
        if ((rc & 0xff) != SQLITE_BUSY || waited >= nBusyMs)
            return rc;
        sqlite3_sleep(kPauseMs);
    }
}

// The -wal and -shm files stay when the last writer closes, so that a later
// reader, such as each opening of the records window, finds them rather than
// looking for missing files and making them: beside 100,000 records, each
// lookup of a missing name costs a scan of the whole folder on a
// case-insensitive file system emulated over one that is not (Wine), about
// a third of a second per reader in all. With a size limit, the last writer
// empties the -wal as it closes, and a long-running one keeps it small.
void KeepJournalFiles(CSqliteDb& db)
{
    int nKeep = 1;
    sqlite3_file_control(db.Handle(), "main", SQLITE_FCNTL_PERSIST_WAL, &nKeep);
    db.Exec("PRAGMA journal_size_limit = 4194304");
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

// Reads into the rows already there, so that the strings of the last query
// are reused rather than allocated again.
bool ReadRows(CSqliteStatement& stmt, std::vector<KxRecordRow>& rows)
{
    std::size_t count = 0;
    int rc = SQLITE_ROW;
    while ((rc = stmt.Step()) == SQLITE_ROW)
    {
        if (count == rows.size())
            rows.emplace_back();
        ReadRow(stmt, rows[count++]);
    }
    rows.resize(rc == SQLITE_DONE ? count : 0);
    return rc == SQLITE_DONE;
}

}  // namespace

CRecordIndex::CRecordIndex() = default;
CRecordIndex::~CRecordIndex() = default;

// SQLite asks every so many steps of a statement whether to go on.
void CRecordIndex::AllowCancel()
{
    constexpr int kStepsBetweenAsks = 1000;
    if (!m_pCancel)
        return;
    sqlite3_progress_handler(
        m_pDb->Handle(), kStepsBetweenAsks,
        [](void* pCancel) { return static_cast<const std::atomic<bool>*>(pCancel)->load() ? 1 : 0; },
        const_cast<std::atomic<bool>*>(m_pCancel));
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
    Close();
    m_strSetAside.clear();
    bool bCorrupt = false;
    const KxIndexState state = OpenOnce(strPath, nBusyMs, bCorrupt);
    if (!bCorrupt)
        return state;
    m_strSetAside = SetAsideDatabase(strPath, LocalStamp());
    if (m_strSetAside.empty())
        return KxIndexState::Failed;
    const KxIndexState fresh = OpenOnce(strPath, nBusyMs, bCorrupt);
    if (fresh == KxIndexState::Ready)
        return KxIndexState::SetAside;
    return bCorrupt ? KxIndexState::Failed : fresh;
}

// Leaves the connection open only when Ready; bCorrupt asks the caller to set
// the file aside.
KxIndexState CRecordIndex::OpenOnce(const std::string& strPath, int nBusyMs, bool& bCorrupt)
{
    bCorrupt = false;
    KxIndexState state = Connect(strPath, nBusyMs, bCorrupt);
    if (state != KxIndexState::Ready)
        Close();
    return state;
}

KxIndexState CRecordIndex::Connect(const std::string& strPath, int nBusyMs, bool& bCorrupt)
{
    m_pDb = std::make_unique<CSqliteDb>();
    // One thread at a time per connection, so SQLite's own mutex is not needed.
    int rc = m_pDb->Open(strPath, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX);
    if (rc != SQLITE_OK)
        return HeldByAnother(rc, m_pDb->OpenSystemError()) ? KxIndexState::Locked : StateOf(rc);
    sqlite3_busy_timeout(m_pDb->Handle(), nBusyMs);
    AllowCancel();
    KeepJournalFiles(*m_pDb);
    // SQLite falls back to reading a file it may not write.
    if (sqlite3_db_readonly(m_pDb->Handle(), "main") == 1)
        return KxIndexState::ReadOnly;
    int version = 0;
    rc = ReadSchemaVersion(*m_pDb, version);
    if (rc == SQLITE_OK && version > RecordSchemaVersion())
        return KxIndexState::NewerSchema;
    if (rc == SQLITE_OK && version > 0)
        rc = QuickCheck(*m_pDb);
    if (rc == SQLITE_OK)
        rc = UseWal(*m_pDb, nBusyMs);
    if (rc == SQLITE_OK && version < RecordSchemaVersion())
        rc = MigrateSchema(*m_pDb, version);
    if (rc == SQLITE_OK && version > RecordSchemaVersion())
        return KxIndexState::NewerSchema;
    bCorrupt = IsCorrupt(rc);
    return rc == SQLITE_OK ? KxIndexState::Ready : StateOf(rc);
}

KxIndexState CRecordIndex::OpenToRead(const std::string& strPath, int nBusyMs)
{
    Close();
    m_strSetAside.clear();
    m_pDb = std::make_unique<CSqliteDb>();
    int rc = m_pDb->Open(strPath, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX);
    KxIndexState state = KxIndexState::Failed;
    if (rc != SQLITE_OK)
        state = HeldByAnother(rc, m_pDb->OpenSystemError()) ? KxIndexState::Locked : StateOf(rc);
    else
    {
        sqlite3_busy_timeout(m_pDb->Handle(), nBusyMs);
        AllowCancel();
        int version = 0;
        rc = ReadSchemaVersion(*m_pDb, version);
        state = rc != SQLITE_OK                    ? StateOf(rc)
                : version > RecordSchemaVersion()  ? KxIndexState::NewerSchema
                : version == RecordSchemaVersion() ? KxIndexState::Ready
                                                   : KxIndexState::Failed;
    }
    if (state != KxIndexState::Ready)
        Close();
    return state;
}

bool CRecordIndex::Upsert(const KxRecordRow& row, const std::string& strSavedAt)
{
    if (!IsOpen() || !IsSafeRecordName(row.idNumber))
        return false;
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
    const std::string* values[] = {&row.idNumber, &row.name,   &row.sex,      &row.nation,   &row.birthDate,
                                   &row.address,  &row.issuer, &row.validity, &row.fileName, &strSavedAt};
    bool bBound = stmt.IsValid();
    for (int i = 0; bBound && i < static_cast<int>(std::size(values)); ++i)
        bBound = stmt.BindText(i + 1, *values[i]);
    return bBound && transaction.Begin() == SQLITE_OK && stmt.Step() == SQLITE_DONE &&
           transaction.Commit() == SQLITE_OK;
}

// The number by LIKE (ASCII letters in any case: "x" finds "X"), the name by
// instr (bytes exactly as typed). On 100,000 rows, walking the index on
// last_saved in order costs a lookup of every row, about five times a plain
// scan of the table; so the table is scanned and the rows sorted here. A
// period lets SQLite take the index, which pays while the period holds a
// small part of the rows.
bool CRecordIndex::Query(const std::string& strSearch, const std::string& strCutoff, std::vector<KxRecordRow>& rows)
{
    if (!IsOpen())
    {
        rows.clear();
        return false;
    }
    std::string strSql = std::string("SELECT ") + kColumns +
                         " FROM records WHERE (id_number LIKE ?1 ESCAPE '\\' OR instr(name, ?2) > 0)";
    if (!strCutoff.empty())
        strSql += " AND last_saved >= ?3";
    CSqliteStatement stmt(*m_pDb, strSql.c_str());
    const bool bBound = stmt.BindText(1, ContainsPattern(strSearch)) && stmt.BindText(2, strSearch) &&
                        (strCutoff.empty() || stmt.BindText(3, strCutoff));
    if (!bBound || !ReadRows(stmt, rows))
    {
        rows.clear();
        return false;
    }
    SortRows(rows, KxRecordColumn::Saved, false);
    return true;
}

bool CRecordIndex::Newest(int nCount, std::vector<KxRecordRow>& rows)
{
    if (!IsOpen())
    {
        rows.clear();
        return false;
    }
    const std::string strSql =
        std::string("SELECT ") + kColumns + " FROM records ORDER BY last_saved DESC, id_number LIMIT ?1";
    CSqliteStatement stmt(*m_pDb, strSql.c_str());
    if (!stmt.BindInt(1, nCount) || !ReadRows(stmt, rows))
    {
        rows.clear();
        return false;
    }
    return true;
}

bool CRecordIndex::AllRows(std::vector<KxRecordRow>& rows)
{
    return Query("", "", rows);
}

bool CRecordIndex::Remove(const std::vector<std::string>& ids)
{
    if (!IsOpen())
        return false;
    CSqliteTransaction transaction(*m_pDb);
    CSqliteStatement stmt(*m_pDb, "DELETE FROM records WHERE id_number = ?1");
    if (!stmt.IsValid() || transaction.Begin() != SQLITE_OK)
        return false;
    for (const std::string& id : ids)
    {
        stmt.Reset();
        if (!stmt.BindText(1, id) || stmt.Step() != SQLITE_DONE)
            return false;
    }
    return transaction.Commit() == SQLITE_OK;
}
