// The index's schema, one migration per version, the version kept in
// PRAGMA user_version.
#pragma once

class CSqliteDb;

// The version this program writes.
int RecordSchemaVersion();

// PRAGMA user_version; the SQLite result code.
int ReadSchemaVersion(CSqliteDb& db, int& nVersion);

// Brings the schema from its version to ours in one write transaction,
// reading the version again under the lock (another process may have done
// it meanwhile). nVersion: the version found; the SQLite result code.
int MigrateSchema(CSqliteDb& db, int& nVersion);
