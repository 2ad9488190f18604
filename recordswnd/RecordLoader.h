// Reads the desk's records on a thread of its own, so that the records
// window stays responsive over a folder of 100,000 records: first the rows
// saved last (a page to show at once), then every row of the index and the
// folder, reconciled, with the rows whose image is gone dropped from the
// index. Each result is kept here and the window told by a posted message;
// it takes the result on its own thread. Every wait of a reading gives way
// when the window closes or reads again, so the window's thread never waits
// for another program that holds the index.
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
    ~CRecordLoader() { Stop(); }

    // Reads strFolder (...\CardBmp\), ending a reading in progress first;
    // posts nMsg to hWnd as each result is ready. forgetIds: records the
    // operator has just deleted, whose rows go from the index first.
    void Start(HWND hWnd, UINT nMsg, const std::wstring& strFolder, std::vector<std::string> forgetIds = {});
    // Ends the reading in progress and waits for its thread, a moment: the
    // folder's listing stops at the next file, the index's statements and
    // waits are cut short. Rows the operator deleted still go from the index
    // first (a wait for another program that holds it: half a second at
    // most). Its results are not taken.
    void Stop();
    bool IsReading() const { return m_bReading; }
    // The newest result not taken yet, or null.
    std::unique_ptr<KxRecordLoad> Take();

private:
    void Run(HWND hWnd, UINT nMsg, const std::wstring& strFolder, const std::vector<std::string>& forgetIds);
    void ForgetDeleted(const std::string& strIndex, const std::vector<std::string>& ids);
    void DeliverFirstPage(HWND hWnd, UINT nMsg, const std::string& strIndex);
    void Deliver(HWND hWnd, UINT nMsg, std::unique_ptr<KxRecordLoad> pLoad);

    std::thread m_thread;
    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bReading{false};
    std::mutex m_lock;  // guards m_pResult only; never held while posting
    std::unique_ptr<KxRecordLoad> m_pResult;
};
