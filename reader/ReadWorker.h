// The polling worker: the one thread that talks to the reader library while
// the window is up. It polls twice a second, shows the outcome in the status
// lines and, after a good read, the holder's record; and it carries out the
// saves the save button asks for, between two polls. With the automatic
// save on, it also saves each good read of a card not saved in the last
// minute, once the card is on screen, exactly as the save button does.
//
// A save runs here rather than on the UI thread for two reasons: the window
// never waits for a library call (a maker's library may take seconds, or
// send messages of its own), and the number a record is filed under is the
// one this thread took from the card the library holds, so the two cannot
// disagree.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "core/poll_pause.h"
#include "core/recent_saves.h"
#include "framework/afxstr.h"
#include "framework/afxthread.h"
#include "reader/CardPublisher.h"
#include "reader/ReadView.h"
#include "reader/ReaderLibrary.h"
#include "reader/RecordIndexer.h"

class CReadWorker
{
public:
    CReadWorker(CReaderLibrary& library, IReadView& view);
    CReadWorker(const CReadWorker&) = delete;
    CReadWorker& operator=(const CReadWorker&) = delete;
    // Joins the thread if it still runs: whatever it uses outlives it.
    ~CReadWorker();

    // Starts polling; szAppDir (ending with a backslash) is where records
    // are saved. False when no thread could be started.
    bool Start(const char* szAppDir);
    // Tells the worker to stop and waits at most dwWaitMs for it to end,
    // handling messages sent to this thread meanwhile (the worker may be
    // writing a label). True when it has ended or never ran.
    bool Stop(DWORD dwWaitMs);

    // Called on the UI thread; returns at once. The save is made as soon as
    // the poll in progress is over, and reports in the message line.
    void RequestSave();

    // Where each card read and the reader's state are published for the
    // desk bridge; set before Start. Null: nowhere.
    void SetBoard(CSnapshotBoard* pBoard) { m_publisher.SetBoard(pBoard); }
    // Where the card on screen is offered to the hotkey; set before Start.
    void SetShownCard(CShownCard* pShownCard) { m_publisher.SetShownCard(pShownCard); }
    // Any thread; taken from the next read on.
    void SetAutoSave(bool bAutoSave) { m_bAutoSave = bAutoSave; }

    // Whether the record of a good read is on display (read by paints).
    bool IsCardShown() const { return m_bCardShown != 0; }

private:
    static UINT ReadCardThreadProc(LPVOID pParam);
    void Run();
    void ReadCardOnce();
    void ShowIdentityRecord();
    void Pause();
    void SaveWhileRequested();
    void AutoSave();
    void SaveRecord();
    void WriteStatus(const char* pszReader, const char* pszMessage);
    void WriteMessage(const char* pszMessage);
    void ShowHolderText(KxHolderField field, const char* pszText);

    CReaderLibrary& m_library;
    IReadView& m_view;
    CString m_strAppDir;
    std::chrono::milliseconds m_pollPause{kPollPauseMs};  // set once by Start
    CString m_strIdNumber;                                // of the card read last; this thread's alone
    CRecordIndexer m_indexer;                             // this thread's alone
    CCardPublisher m_publisher;                           // this thread's alone
    CRecentSaves m_recentSaves;                           // this thread's alone
    std::atomic<int> m_bStopThread{0};
    std::atomic<int> m_bCardShown{0};
    std::atomic<int> m_nSaveRequests{0};
    std::atomic<bool> m_bAutoSave{false};
    // Wakes the pause early for a save or a stop; held only to wait or signal.
    std::mutex m_wakeLock;
    std::condition_variable m_wake;
    std::unique_ptr<CWinThread> m_pReadThread;
};
