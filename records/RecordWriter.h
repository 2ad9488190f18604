// Files each save in the index for the worker, within a budget: the record
// images stay the truth, so the index may be busy, held by another program
// or broken, and a save still goes on at once. What could not be written is
// kept and written at a later save, so the index forgets no save the
// program made while it runs.
#pragma once

#include "records/RecordIndex.h"

#include <chrono>
#include <deque>
#include <functional>
#include <string>

class CRecordWriter
{
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // nBusyMs: the longest wait for another writer at one save. retryAfter:
    // how long an index that could not be written is left alone.
    CRecordWriter(int nBusyMs, std::chrono::milliseconds retryAfter, Clock clock = std::chrono::steady_clock::now);

    // A save: the row goes into the index at strIndexPath (UTF-8) now, with
    // every row still waiting, unless the index failed lately.
    void Saved(const std::string& strIndexPath, const KxRecordRow& row, const std::string& strSavedAt);
    // Rows not written yet.
    std::size_t Waiting() const { return m_waiting.size(); }
    bool IsOpen() const { return m_index.IsOpen(); }

    // Held at most: a desk does not save this many cards while the index is
    // unavailable; past it the oldest are let go (their images stay).
    static constexpr std::size_t kMaxWaiting = 10000;

private:
    struct CWaiting
    {
        KxRecordRow row;
        std::string savedAt;
    };
    void WriteWaiting();
    void PauseWrites();

    CRecordIndex m_index;
    std::string m_strIndexPath;
    int m_nBusyMs;
    std::chrono::milliseconds m_retryAfter;
    Clock m_clock;
    std::chrono::steady_clock::time_point m_retryAt{};
    std::deque<CWaiting> m_waiting;
};
