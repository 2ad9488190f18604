#include "bridge/HandoverAudit.h"

#include <windows.h>

#include "core/iso_time.h"
#include "records/RecordIndex.h"

namespace
{
constexpr int kBusyMs = 750;
// An index that could not be written is tried again this often; the
// hand-over waiting at the front is kept.
constexpr auto kRetryAfter = std::chrono::seconds(2);
constexpr int kRecentKept = 50;

std::string Now()
{
    SYSTEMTIME st{};
    ::GetLocalTime(&st);
    return FormatIsoTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
}
}  // namespace

CHandoverAudit::CHandoverAudit(std::string strIndexPath)
    : m_strIndexPath(std::move(strIndexPath)), m_writer([this] { Run(); })
{
}

CHandoverAudit::~CHandoverAudit()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_bStop = true;
    }
    m_wake.notify_all();
    m_writer.join();
}

bool CHandoverAudit::Note(const std::string& strClient, const std::string& strIdNumber)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_bFailing || m_bStop || m_queue.size() >= kMaxQueued)
            return false;
        m_queue.push_back({strClient, strIdNumber, Now()});
    }
    m_wake.notify_all();
    return true;
}

std::string CHandoverAudit::Problem() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_bFailing || m_queue.size() >= kMaxQueued ? "audit-unavailable" : "";
}

std::vector<KxHandoverRow> CHandoverAudit::Recent(int nLimit) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    const std::size_t n = std::min<std::size_t>(m_recent.size(), static_cast<std::size_t>(std::max(nLimit, 0)));
    return {m_recent.begin(), m_recent.begin() + static_cast<std::ptrdiff_t>(n)};
}

void CHandoverAudit::Run()
{
    CRecordIndex index;
    std::unique_lock<std::mutex> lock(m_lock);
    bool bRead = false;  // the log shown is read at the start, then after each write
    for (;;)
    {
        const auto ready = [this] { return m_bStop || (!m_bFailing && !m_queue.empty()); };
        if (bRead && m_bFailing)
            m_wake.wait_for(lock, kRetryAfter, ready);
        else if (bRead)
            m_wake.wait(lock, ready);
        const std::deque<CEntry> batch(m_queue.begin(), m_queue.end());
        const bool bStop = m_bStop;
        lock.unlock();

        std::size_t nWritten = 0;
        bool bOk = WriteAll(index, batch, nWritten);
        std::vector<KxHandoverRow> recent;
        const bool bReadOk = bOk && index.RecentHandovers(kRecentKept, recent);
        if (!bOk)
            index.Close();  // opened afresh at the next try

        lock.lock();
        m_queue.erase(m_queue.begin(), m_queue.begin() + static_cast<std::ptrdiff_t>(nWritten));
        m_bFailing = !bOk;
        if (bReadOk)
            m_recent = std::move(recent);
        bRead = true;
        if (bStop)
            return;
    }
}

bool CHandoverAudit::WriteAll(CRecordIndex& index, const std::deque<CEntry>& batch, std::size_t& nWritten)
{
    if (!index.IsOpen())
    {
        const KxIndexState state = index.Open(m_strIndexPath, kBusyMs);
        if (state != KxIndexState::Ready && state != KxIndexState::SetAside)
            return false;
    }
    for (const CEntry& entry : batch)
    {
        if (!index.NoteHandover(entry.strClient, entry.strIdNumber, entry.strAt))
            return false;
        ++nWritten;
    }
    return true;
}
