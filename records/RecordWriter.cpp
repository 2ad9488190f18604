#include "records/RecordWriter.h"

#include "third_party/sqlite/sqlite3.h"

CRecordWriter::CRecordWriter(int nBusyMs, std::chrono::milliseconds retryAfter, Clock clock)
    : m_nBusyMs(nBusyMs), m_retryAfter(retryAfter), m_clock(std::move(clock))
{
}

void CRecordWriter::Saved(const std::string& strIndexPath, const KxRecordRow& row, const std::string& strSavedAt)
{
    if (m_waiting.size() == kMaxWaiting)
        m_waiting.pop_front();
    m_waiting.push_back({row, strSavedAt});
    if (strIndexPath != m_strIndexPath)
    {
        m_index.Close();
        m_strIndexPath = strIndexPath;
        m_retryAt = {};
    }
    if (m_clock() >= m_retryAt)
        WriteWaiting();
}

// Each failure costs at most one busy wait; after it the index is left alone
// for a while, so a second program holding it does not stall every save.
void CRecordWriter::WriteWaiting()
{
    if (!m_index.IsOpen())
    {
        const KxIndexState state = m_index.Open(m_strIndexPath, m_nBusyMs);
        if (state != KxIndexState::Ready && state != KxIndexState::SetAside)
            return PauseWrites();
    }
    while (!m_waiting.empty())
    {
        const CWaiting& next = m_waiting.front();
        if (!m_index.Upsert(next.row, next.savedAt))
        {
            if (m_index.LastCode() == SQLITE_CONSTRAINT)
            {
                m_waiting.pop_front();  // a number no record can have: never writable
                continue;
            }
            // Busy: the connection is sound and waits its turn. Anything else
            // (a read or write error, damage found meanwhile) is dropped, and
            // the next attempt opens the file afresh, setting a damaged one
            // aside, and lets the records window do so meanwhile.
            const int primary = m_index.LastCode() & 0xff;
            if (primary != SQLITE_BUSY && primary != SQLITE_LOCKED)
                m_index.Close();
            return PauseWrites();
        }
        m_waiting.pop_front();
    }
}

void CRecordWriter::PauseWrites()
{
    m_retryAt = m_clock() + m_retryAfter;
}
