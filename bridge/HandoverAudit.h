// The hand-over log's writer: every card handed over is queued here by the
// server's threads and written to the records index by a thread of its own,
// off the request path. The queue is bounded; while it is full, or while
// the index cannot be written, hand-overs stop.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "records/handover_row.h"

class CRecordIndex;

class CHandoverAudit
{
public:
    // strFolder: the records folder (CardBmp), whose records.db keeps the
    // log. Nothing is made there before the first hand-over.
    explicit CHandoverAudit(std::wstring strFolder);
    // Writes what is queued (as far as the index lets it) and joins.
    ~CHandoverAudit();
    CHandoverAudit(const CHandoverAudit&) = delete;
    CHandoverAudit& operator=(const CHandoverAudit&) = delete;

    // False when the hand-over cannot be logged now: then it must not happen.
    bool Note(const std::string& strClient, const std::string& strIdNumber);
    // "audit-unavailable" while hand-overs stop, else empty.
    std::string Problem() const;
    // The log as last read, most recent first; never waits for the index
    // (the first call asks for it to be read and finds it empty).
    std::vector<KxHandoverRow> Recent(int nLimit);

    static constexpr std::size_t kMaxQueued = 256;

private:
    struct CEntry
    {
        std::string strClient, strIdNumber, strAt;
    };
    void Run();
    void StartWriter();  // under m_lock
    void ReadRecent();
    bool WriteAll(CRecordIndex& index, const std::deque<CEntry>& batch, std::size_t& nWritten);

    const std::wstring m_strFolder;
    const std::string m_strIndexPath;  // UTF-8
    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<CEntry> m_queue;
    std::vector<KxHandoverRow> m_recent;
    std::atomic<bool> m_bFailing{false};
    bool m_bStop = false;
    bool m_bRead = false;      // m_recent holds the log as read
    bool m_bWantRead = false;  // asked for before it was read
    std::thread m_writer;      // from the first hand-over or look at the log
};
