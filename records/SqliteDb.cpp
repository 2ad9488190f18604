#include "records/SqliteDb.h"

CSqliteDb::~CSqliteDb()
{
    Close();
}

int CSqliteDb::Open(const std::string& strPath, int nFlags)
{
    Close();
    m_nOpenSystemError = 0;
    const int rc = sqlite3_open_v2(strPath.c_str(), &m_pDb, nFlags, nullptr);
    if (m_pDb)
        sqlite3_extended_result_codes(m_pDb, 1);
    if (rc != SQLITE_OK)
    {
        // A failed open may still hand back a connection, which must be closed.
        const int extended = m_pDb ? sqlite3_extended_errcode(m_pDb) : rc;
        m_nOpenSystemError = m_pDb ? sqlite3_system_errno(m_pDb) : 0;
        Close();
        return extended;
    }
    return SQLITE_OK;
}

void CSqliteDb::Close()
{
    // Every statement is finalised by its owner first, so close_v2 frees all now.
    if (m_pDb)
        sqlite3_close_v2(m_pDb);
    m_pDb = nullptr;
}

int CSqliteDb::Exec(const char* szSql)
{
    return sqlite3_exec(m_pDb, szSql, nullptr, nullptr, nullptr);
}

int CSqliteDb::ErrorCode() const
{
    return m_pDb ? sqlite3_extended_errcode(m_pDb) : SQLITE_MISUSE;
}

std::string CSqliteDb::ErrorMessage() const
{
    return m_pDb ? sqlite3_errmsg(m_pDb) : "not open";
}

CSqliteStatement::CSqliteStatement(CSqliteDb& db, const char* szSql)
{
    m_nPrepareRc = db.IsOpen() ? sqlite3_prepare_v2(db.Handle(), szSql, -1, &m_pStmt, nullptr) : SQLITE_MISUSE;
    if (m_nPrepareRc != SQLITE_OK)
        m_nPrepareRc = db.IsOpen() ? db.ErrorCode() : m_nPrepareRc;
}

CSqliteStatement::~CSqliteStatement()
{
    sqlite3_finalize(m_pStmt);
}

bool CSqliteStatement::BindText(int nIndex, const std::string& strValue)
{
    return m_pStmt && sqlite3_bind_text64(m_pStmt, nIndex, strValue.data(), strValue.size(), SQLITE_TRANSIENT,
                                          SQLITE_UTF8) == SQLITE_OK;
}

bool CSqliteStatement::BindInt(int nIndex, int64_t nValue)
{
    return m_pStmt && sqlite3_bind_int64(m_pStmt, nIndex, nValue) == SQLITE_OK;
}

int CSqliteStatement::Step()
{
    if (!m_pStmt)
        return SQLITE_MISUSE;
    const int rc = sqlite3_step(m_pStmt);
    return rc == SQLITE_ROW || rc == SQLITE_DONE ? rc : sqlite3_extended_errcode(sqlite3_db_handle(m_pStmt));
}

void CSqliteStatement::Reset()
{
    sqlite3_reset(m_pStmt);
    sqlite3_clear_bindings(m_pStmt);
}

std::string CSqliteStatement::ColumnText(int nColumn) const
{
    std::string strOut;
    ColumnText(nColumn, strOut);
    return strOut;
}

// Into the caller's string: a query reads each column straight into its row.
void CSqliteStatement::ColumnText(int nColumn, std::string& strOut) const
{
    const unsigned char* text = sqlite3_column_text(m_pStmt, nColumn);
    const int bytes = sqlite3_column_bytes(m_pStmt, nColumn);
    if (text)
        strOut.assign(reinterpret_cast<const char*>(text), static_cast<std::size_t>(bytes));
    else
        strOut.clear();
}

int64_t CSqliteStatement::ColumnInt(int nColumn) const
{
    return sqlite3_column_int64(m_pStmt, nColumn);
}
