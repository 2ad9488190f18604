#include "records/SqliteTransaction.h"

#include "records/SqliteDb.h"

CSqliteTransaction::~CSqliteTransaction()
{
    if (m_bOpen)
        m_db.Exec("ROLLBACK");
}

// IMMEDIATE takes the write lock at once, waiting through the busy timeout:
// a deferred transaction that reads first could not wait for it later.
int CSqliteTransaction::Begin()
{
    const int rc = m_db.Exec("BEGIN IMMEDIATE");
    m_bOpen = rc == SQLITE_OK;
    return rc == SQLITE_OK ? rc : m_db.ErrorCode();
}

int CSqliteTransaction::Commit()
{
    const int rc = m_db.Exec("COMMIT");
    if (rc == SQLITE_OK)
        m_bOpen = false;
    return rc == SQLITE_OK ? rc : m_db.ErrorCode();
}
