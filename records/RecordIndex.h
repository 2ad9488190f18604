// The records index, CardBmp\records.db: one row per saved identity number.
// The record images stay the truth; the index can be rebuilt from them.
#pragma once

#include "records/record_row.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

class CSqliteDb;

enum class KxIndexState
{
    Ready,
    SetAside,     // the file was corrupt or not a database: renamed beside it, a new index made
    Locked,       // another process held the database past the busy timeout
    ReadOnly,     // the file or its folder cannot be written
    NewerSchema,  // made by a newer program: left untouched
    Failed
};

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
    // for another writer. Ready and SetAside leave it open; any other state
    // leaves it closed.
    KxIndexState Open(const std::string& strPath, int nBusyMs);
    // A quick look at an index of this version, to read and nothing else:
    // no check of its pages, no migration, nothing set aside (Open does
    // that). Ready leaves it open; any other state leaves it closed.
    KxIndexState OpenToRead(const std::string& strPath, int nBusyMs);
    bool IsOpen() const;
    void Close();
    // Once *pCancel holds (set from any thread), a statement of a connection
    // opened after this ends within a moment and its call fails: the check
    // at Open, a migration, AllRows. Null: nothing cancels.
    void SetCancel(const std::atomic<bool>* pCancel) { m_pCancel = pCancel; }
    // After SetAside: where the old file went ("...records.db.corrupt-20261217-150405").
    const std::string& SetAsidePath() const { return m_strSetAside; }

    // One row per number: the first save inserts; a later one updates the
    // fields and lastSaved and counts the save, keeping firstSaved. The row's
    // firstSaved, lastSaved and nSaveCount are ignored. False on any failure,
    // and for a number IsSafeRecordName refuses (it could name no record).
    bool Upsert(const KxRecordRow& row, const std::string& strSavedAt);

    // Rows whose number contains strSearch (ASCII letters in any case) or
    // whose name contains it (bytes as typed), saved at or after strCutoff
    // ("" for all, see PeriodCutoff), newest first (then by number).
    // Replaces rows' contents, reusing their strings.
    bool Query(const std::string& strSearch, const std::string& strCutoff, std::vector<KxRecordRow>& rows);
    // The nCount rows saved last, newest first: what a list shows first,
    // read by the last-saved index without reading every row.
    bool Newest(int nCount, std::vector<KxRecordRow>& rows);
    // Every row, for reconciliation with the folder.
    bool AllRows(std::vector<KxRecordRow>& rows);
    // Drops the rows of these numbers, all or none.
    bool Remove(const std::vector<std::string>& ids);

private:
    KxIndexState OpenOnce(const std::string& strPath, int nBusyMs, bool& bCorrupt);
    KxIndexState Connect(const std::string& strPath, int nBusyMs, bool& bCorrupt);

    void AllowCancel();

    std::unique_ptr<CSqliteDb> m_pDb;
    std::string m_strSetAside;
    const std::atomic<bool>* m_pCancel = nullptr;
};
