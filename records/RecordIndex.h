// The records index, CardBmp\records.db: one row per saved identity number.
// The record images stay the truth; the index can be rebuilt from them.
#pragma once

#include "records/handover_row.h"
#include "records/record_row.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CSqliteDb;
class CSqliteStatement;

enum class KxIndexState
{
    Ready,
    SetAside,     // the file was corrupt or not a database: renamed beside it, a new index made
    Locked,       // another process held the database past the busy timeout
    ReadOnly,     // the file or its folder cannot be written
    NewerSchema,  // made by a newer program: left untouched
    Failed        // could not be read now (a read error, a reading cut short) or set aside
};

// What an SQLite result code means for the index (SQLITE_OK: Ready).
KxIndexState IndexStateOf(int nSqliteCode);

// One connection. Use it from one thread at a time; two objects (threads or
// processes) may write the same file at once.
class CRecordIndex
{
public:
    CRecordIndex();
    ~CRecordIndex();
    CRecordIndex(const CRecordIndex&) = delete;
    CRecordIndex& operator=(const CRecordIndex&) = delete;

    // Opens or creates the index at strPath (UTF-8), waiting up to nBusyMs
    // for another writer; checks its pages and sets a damaged file aside.
    // Ready and SetAside leave it open; any other state leaves it closed.
    KxIndexState Open(const std::string& strPath, int nBusyMs);
    // A quick look at an index of this version, to read and nothing else:
    // no check of its pages, no migration, nothing set aside (Open does
    // that). Ready leaves it open; any other state leaves it closed.
    KxIndexState OpenToRead(const std::string& strPath, int nBusyMs);
    // The same quick look at an index that exists, to change rows in it
    // (Forget): a moment, however many rows it holds.
    KxIndexState OpenToWrite(const std::string& strPath, int nBusyMs);
    bool IsOpen() const;
    void Close();
    // Once *pCancel holds (set from any thread), every wait and statement of
    // a connection opened after this ends within a moment and its call
    // fails: Open itself, a wait for another writer, the check at Open, a
    // migration, AllRows. Null: nothing cancels.
    void SetCancel(const std::atomic<bool>* pCancel) { m_pCancel = pCancel; }
    // After SetAside: where the old file went ("...records.db.corrupt-20261217-150405").
    const std::string& SetAsidePath() const { return m_strSetAside; }
    // The SQLite result code of the last call that failed (SQLITE_OK after
    // one that succeeded): the worker tells "busy" from "broken" by it.
    int LastCode() const { return m_nLastCode; }

    // One row per number: the first save inserts; a later one updates the
    // fields and lastSaved and counts the save, keeping firstSaved. The row's
    // firstSaved, lastSaved and nSaveCount are ignored. False on any failure,
    // and for a number IsSafeRecordName refuses (it could name no record).
    bool Upsert(const KxRecordRow& row, const std::string& strSavedAt);

    // The nCount rows saved last, newest first: what a list shows first,
    // read by the last-saved index without reading every row.
    bool Newest(int nCount, std::vector<KxRecordRow>& rows);
    // Every row, in no order. Rows whose number IsSafeRecordName refuses
    // are left out: they name no record and nothing may be made of them.
    bool AllRows(std::vector<KxRecordRow>& rows);
    // Drops these rows, all or none, each only while it is the row that was
    // read (saved at the same time): a row saved again meanwhile stays. The
    // reconciliation forgets rows whose image is gone, the window's delete
    // the rows the operator deleted.
    bool Forget(const std::vector<KxRecordRow>& rows);

    // The desk bridge gave this number's card to this client (an origin or
    // "token") at strAt: the first hand-over inserts, a later one counts
    // and moves lastAt, keeping firstAt. False on any failure and for an
    // empty client or number.
    bool NoteHandover(const std::string& client, const std::string& idNumber, const std::string& strAt);
    // The same for each note, in one transaction: all are committed or none
    // (a note with an empty client or number fails them all).
    bool NoteHandovers(const std::vector<KxHandoverNote>& notes);
    // Whether the index can be written now: the write lock taken (waiting
    // as a write would) and given back, nothing changed.
    bool CanWrite();
    // The nLimit hand-overs noted last, newest first.
    bool RecentHandovers(int nLimit, std::vector<KxHandoverRow>& rows);

private:
    int Connect(const std::string& strPath, int nBusyMs);
    int UseWal();
    KxIndexState OpenAsIs(const std::string& strPath, int nFlags, int nBusyMs);
    int ConnectAsIs(const std::string& strPath, int nFlags, int nBusyMs);
    int OpenFile(const std::string& strPath, int nFlags, int nBusyMs);
    bool Cancelled() const;
    bool Result(int rc);
    bool Fail(int rc);
    bool ReadAll(const char* szSql, int nLimit, std::vector<KxRecordRow>& rows);
    bool DeleteEach(const char* szSql, std::size_t nRows,
                    const std::function<bool(CSqliteStatement&, std::size_t)>& bind);
    static int OnBusy(void* pThis, int nCount);

    std::unique_ptr<CSqliteDb> m_pDb;
    std::string m_strSetAside;
    const std::atomic<bool>* m_pCancel = nullptr;
    int m_nBusyMs = 0;
    std::chrono::steady_clock::time_point m_busySince;
    int m_nLastCode = 0;
};
