// Reads the desk's records on a thread of its own, so that the records
// window stays responsive over a folder of 100,000 records: first the rows
// saved last (a page to show at once), then every row of the index and the
// folder, reconciled, with the rows whose image is gone dropped from the
// index. Each result is kept here and the window told by a posted message;
// it takes the result on its own thread. The window's thread never waits
// for a reading: closing the window or reading again hands it over, and its
// waits for another program give way (but for the rows of a delete, which
// go from the index even when the window closes at once).
#pragma once

#include <windows.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "records/RecordIndex.h"

struct KxRecordLoad
{
    bool bComplete = false;  // false: the first page, from the index alone
    KxIndexState indexState = KxIndexState::Failed;
    bool bFolderExists = false;
    bool bFolderIncomplete = false;  // the folder could not be read to its end: nothing was dropped
    std::vector<KxRecordRow> rows;
};

class CRecordLoader
{
public:
    CRecordLoader() = default;
    CRecordLoader(const CRecordLoader&) = delete;
    CRecordLoader& operator=(const CRecordLoader&) = delete;
    ~CRecordLoader() { Join(); }

    // Reads strFolder (...\CardBmp\), ending a reading in progress first;
    // posts nMsg to hWnd as each result is ready. deleted: records the
    // operator has just deleted, as listed, whose rows go from the index
    // first (a row saved again since stays: its image is a new save).
    void Start(HWND hWnd, UINT nMsg, const std::wstring& strFolder, std::vector<KxRecordRow> deleted = {});
    // Ends the reading in progress without waiting for it: the folder's
    // listing stops at the next file, the index's statements and waits are
    // cut short, and what cannot be cut (the system's first look at a large
    // folder, a file held unshared, rows the operator deleted still going
    // from the index) ends on its own. Its results are never taken.
    void Stop();
    // Waits until every reading has ended (ended ones are let go as new ones start).
    void Join();
    bool IsReading() const { return m_bReading; }
    // The newest result not taken yet, or null.
    std::unique_ptr<KxRecordLoad> Take();

private:
    // One reading: its thread and what tells it to stop.
    struct CReading
    {
        std::thread thread;
        std::atomic<bool> bStop{false};
        std::atomic<bool> bEnded{false};
    };

    void Run(CReading& reading, HWND hWnd, UINT nMsg, const std::wstring& strFolder,
             const std::vector<KxRecordRow>& deleted);
    void ForgetDeleted(const std::string& strIndex, const std::vector<KxRecordRow>& deleted);
    void DeliverFirstPage(CReading& reading, HWND hWnd, UINT nMsg, const std::string& strIndex);
    void Deliver(const CReading& reading, HWND hWnd, UINT nMsg, std::unique_ptr<KxRecordLoad> pLoad);
    void JoinEnded();

    std::unique_ptr<CReading> m_pReading;              // the reading whose results the window takes
    std::vector<std::unique_ptr<CReading>> m_stopped;  // asked to stop; joined once ended
    std::atomic<bool> m_bReading{false};
    std::mutex m_lock;  // guards m_pResult and each reading's stop against a delivery; never held while posting
    std::unique_ptr<KxRecordLoad> m_pResult;
};
