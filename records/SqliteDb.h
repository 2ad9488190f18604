// Small owners of an SQLite connection and of a prepared statement. Every
// value is bound, never formatted into the SQL text.
#pragma once

#include "third_party/sqlite/sqlite3.h"

#include <cstdint>
#include <string>

// One connection, closed by its destructor.
class CSqliteDb
{
public:
    CSqliteDb() = default;
    ~CSqliteDb();
    CSqliteDb(const CSqliteDb&) = delete;
    CSqliteDb& operator=(const CSqliteDb&) = delete;

    // sqlite3_open_v2 with a UTF-8 path; the SQLite result code (extended).
    int Open(const std::string& strPath, int nFlags);
    void Close();
    bool IsOpen() const { return m_pDb != nullptr; }
    sqlite3* Handle() const { return m_pDb; }

    // Runs statements that bind nothing; the SQLite result code.
    int Exec(const char* szSql);
    // The last error's extended code and message.
    int ErrorCode() const;
    std::string ErrorMessage() const;
    // The system's error code behind the last failed Open (GetLastError's on
    // Windows, errno elsewhere); 0 when there was none.
    int OpenSystemError() const { return m_nOpenSystemError; }

private:
    sqlite3* m_pDb = nullptr;
    int m_nOpenSystemError = 0;
};

// One prepared statement, finalised by its destructor.
class CSqliteStatement
{
public:
    CSqliteStatement(CSqliteDb& db, const char* szSql);
    ~CSqliteStatement();
    CSqliteStatement(const CSqliteStatement&) = delete;
    CSqliteStatement& operator=(const CSqliteStatement&) = delete;

    // False when the SQL did not compile (see ErrorCode).
    bool IsValid() const { return m_pStmt != nullptr; }
    int ErrorCode() const { return m_nPrepareRc; }

    // Parameters count from 1, as in SQLite. The text is copied.
    bool BindText(int nIndex, const std::string& strValue);
    bool BindInt(int nIndex, int64_t nValue);

    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step();
    // Ready to run again with new bindings.
    void Reset();

    // Columns count from 0; NULL reads as "" or 0.
    std::string ColumnText(int nColumn) const;
    void ColumnText(int nColumn, std::string& strOut) const;
    int64_t ColumnInt(int nColumn) const;

private:
    sqlite3_stmt* m_pStmt = nullptr;
    int m_nPrepareRc = SQLITE_OK;
};
