// A write transaction rolled back unless committed.
#pragma once

class CSqliteDb;

class CSqliteTransaction
{
public:
    explicit CSqliteTransaction(CSqliteDb& db) : m_db(db) {}
    ~CSqliteTransaction();
    CSqliteTransaction(const CSqliteTransaction&) = delete;
    CSqliteTransaction& operator=(const CSqliteTransaction&) = delete;

    // BEGIN IMMEDIATE; the SQLite result code.
    int Begin();
    // The SQLite result code; on failure the destructor rolls back.
    int Commit();

private:
    CSqliteDb& m_db;
    bool m_bOpen = false;
};
