// The hand-over log's writer: a card leaves only once its row is committed
// to the records index. The server's threads ask for their rows and wait
// (bounded); the hotkey, whose UI thread never waits, is called back. A
// thread of the log's own writes whatever was asked meanwhile in one
// transaction. While the index cannot be written, hand-overs stop.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "records/handover_row.h"

class CRecordIndex;

class CHandoverAudit
{
public:
    using Done = std::function<void(bool bCommitted)>;

    // strFolder: the records folder (CardBmp), whose records.db keeps the
    // log. Nothing is made there before the first hand-over or question.
    explicit CHandoverAudit(std::wstring strFolder);
    // Writes what was asked (as far as the index lets it), answers every
    // waiter and joins.
    ~CHandoverAudit();
    CHandoverAudit(const CHandoverAudit&) = delete;
    CHandoverAudit& operator=(const CHandoverAudit&) = delete;

    // One row per client for this number, committed together. True once
    // committed; false at once while the log cannot be written, or when it
    // was not committed within kWaitFor. Only after true may the card leave.
    bool Log(const std::vector<std::string>& clients, const std::string& strIdNumber);
    // The same without waiting: false at once when it cannot be logged now;
    // else done is called once, on the log's thread, with whether the row
    // was committed.
    bool LogThen(const std::string& strClient, const std::string& strIdNumber, Done done);
    // "audit-unavailable" while hand-overs stop, else empty. bWait (the
    // server's threads): the log's first look at the index is waited for,
    // so that an index that cannot be written is said from the first
    // answer; without (the UI thread), what is known now.
    std::string Problem(bool bWait);
    // The log as last read, most recent first; never waits for the index
    // (the first call asks for it to be read and finds it empty).
    std::vector<KxHandoverRow> Recent(int nLimit);

    static constexpr std::size_t kMaxQueued = 256;
    // How long a caller waits for its commit: past the index's busy wait
    // and a first opening's check of its pages.
    static constexpr auto kWaitFor = std::chrono::seconds(3);

private:
    struct CTicket
    {
        std::vector<KxHandoverNote> notes;
        Done done;
        bool bDone = false;
        bool bCommitted = false;
        bool bAbandoned = false;  // its waiter gave up: not written if not begun
    };
    bool Enqueue(const std::shared_ptr<CTicket>& pTicket);  // under m_lock
    void StartWriter();                                     // under m_lock
    void Run();
    void WriteBatch(CRecordIndex& index, std::unique_lock<std::mutex>& lock);
    void Settle(std::vector<std::shared_ptr<CTicket>>& batch, bool bCommitted, std::unique_lock<std::mutex>& lock);
    bool Ready(CRecordIndex& index);
    void ReadRecent();

    const std::wstring m_strFolder;
    const std::string m_strIndexPath;  // UTF-8
    std::mutex m_lock;
    std::condition_variable m_wake;     // the writer
    std::condition_variable m_settled;  // waiters: a ticket done, or the index looked at
    std::deque<std::shared_ptr<CTicket>> m_queue;
    std::vector<KxHandoverRow> m_recent;
    bool m_bChecked = false;  // the index has been looked at for writing
    bool m_bFailing = false;  // and could not be written at the last try
    bool m_bWantCheck = false;
    bool m_bStop = false;
    bool m_bRead = false;         // m_recent holds the log as read
    bool m_bWantRead = false;     // asked for before it was read
    bool m_bRecentStale = false;  // rows written since m_recent was read
    std::thread m_writer;         // from the first hand-over or look at the log
};
