#include "records/record_schema.h"

#include "records/SqliteDb.h"
#include "records/SqliteTransaction.h"

#include <iterator>
#include <string>

namespace
{

// Entry n takes the schema from version n to n + 1. Never edit an entry
// once released: add one.
constexpr const char* kMigrations[] = {
    // 1: one row per identity number; numbers compare as Windows compares file names.
    "CREATE TABLE records ("
    " id_number TEXT NOT NULL PRIMARY KEY COLLATE NOCASE,"
    " name TEXT NOT NULL DEFAULT '', sex TEXT NOT NULL DEFAULT '', nation TEXT NOT NULL DEFAULT '',"
    " birth_date TEXT NOT NULL DEFAULT '', address TEXT NOT NULL DEFAULT '', issuer TEXT NOT NULL DEFAULT '',"
    " validity TEXT NOT NULL DEFAULT '', file_name TEXT NOT NULL DEFAULT '',"
    " first_saved TEXT NOT NULL, last_saved TEXT NOT NULL, save_count INTEGER NOT NULL DEFAULT 1);"
    "CREATE INDEX records_last_saved ON records (last_saved);",
    // 2: the desk bridge's hand-over log, one row per client and number.
    "CREATE TABLE handovers ("
    " client TEXT NOT NULL, id_number TEXT NOT NULL, first_at TEXT NOT NULL, last_at TEXT NOT NULL,"
    " times INTEGER NOT NULL, PRIMARY KEY (client, id_number));"
    "CREATE INDEX handovers_last_at ON handovers (last_at);",
};

}  // namespace

int RecordSchemaVersion()
{
    return static_cast<int>(std::size(kMigrations));
}

int ReadSchemaVersion(CSqliteDb& db, int& nVersion)
{
    CSqliteStatement stmt(db, "PRAGMA user_version");
    if (!stmt.IsValid())
        return stmt.ErrorCode();
    const int rc = stmt.Step();
    if (rc != SQLITE_ROW)
        return rc;
    nVersion = static_cast<int>(stmt.ColumnInt(0));
    return SQLITE_OK;
}

int MigrateSchema(CSqliteDb& db, int& nVersion)
{
    CSqliteTransaction transaction(db);
    int rc = transaction.Begin();
    if (rc == SQLITE_OK)
        rc = ReadSchemaVersion(db, nVersion);
    if (rc != SQLITE_OK || nVersion >= RecordSchemaVersion())
        return rc;
    for (int version = nVersion; version < RecordSchemaVersion(); ++version)
        if (db.Exec(kMigrations[version]) != SQLITE_OK)
            return db.ErrorCode();
    // A pragma takes no bound value; the number is our own constant.
    const std::string strSet = "PRAGMA user_version = " + std::to_string(RecordSchemaVersion());
    if (db.Exec(strSet.c_str()) != SQLITE_OK)
        return db.ErrorCode();
    return transaction.Commit();
}
