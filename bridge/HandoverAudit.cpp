#include "bridge/HandoverAudit.h"

#include <windows.h>

#include <cstring>

#include "core/iso_time.h"
#include "records/RecordIndex.h"

namespace
{
constexpr int kBusyMs = 750;
// An index that could not be written is tried again this often; the
// hand-over waiting at the front is kept.
constexpr auto kRetryAfter = std::chrono::seconds(2);
constexpr int kRecentKept = 50;

std::string Utf8(const std::wstring& wide)
{
    const int cb = ::WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(cb > 0 ? cb : 1), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, &text[0], cb, nullptr, nullptr);
    text.resize(std::strlen(text.c_str()));
    return text;
}

std::string Now()
{
    SYSTEMTIME st{};
    ::GetLocalTime(&st);
    return FormatIsoTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
}
}  // namespace

CHandoverAudit::CHandoverAudit(std::wstring strFolder)
    : m_strFolder(std::move(strFolder)), m_strIndexPath(Utf8(m_strFolder + L"\\records.db"))
{
}

// The writer's thread starts with the first hand-over or the first look at
// the log: a program whose bridge stays off runs none.
void CHandoverAudit::StartWriter()
{
    if (!m_writer.joinable() && !m_bStop)
        m_writer = std::thread([this] { Run(); });
}

CHandoverAudit::~CHandoverAudit()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_bStop = true;
    }
    m_wake.notify_all();
    if (m_writer.joinable())
        m_writer.join();
}

bool CHandoverAudit::Note(const std::string& strClient, const std::string& strIdNumber)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // A row the log would refuse is no hand-over either; it must not
        // stand at the queue's head for ever.
        if (strClient.empty() || strIdNumber.empty())
            return false;
        if (m_bFailing || m_bStop || m_queue.size() >= kMaxQueued)
            return false;
        m_queue.push_back({strClient, strIdNumber, Now()});
        StartWriter();
    }
    m_wake.notify_all();
    return true;
}

std::string CHandoverAudit::Problem() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_bFailing || m_queue.size() >= kMaxQueued ? "audit-unavailable" : "";
}

std::vector<KxHandoverRow> CHandoverAudit::Recent(int nLimit)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_bRead)
    {
        m_bWantRead = true;  // read on the writer's thread; shown at the next look
        StartWriter();
        m_wake.notify_all();
    }
    const std::size_t n = std::min<std::size_t>(m_recent.size(), static_cast<std::size_t>(std::max(nLimit, 0)));
    return {m_recent.begin(), m_recent.begin() + static_cast<std::ptrdiff_t>(n)};
}

// The log shown is read when first asked for, from an index that is
// already there (nothing is made or changed for it), then after each write:
// a program whose bridge stays off never opens the index for it.
void CHandoverAudit::Run()
{
    CRecordIndex index;
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;)
    {
        const auto ready = [this] { return m_bStop || m_bWantRead || (!m_bFailing && !m_queue.empty()); };
        if (m_bFailing)
            m_wake.wait_for(lock, kRetryAfter, ready);
        else
            m_wake.wait(lock, ready);
        if (m_bWantRead)
        {
            m_bWantRead = false;
            if (!m_bRead)
            {
                lock.unlock();
                ReadRecent();
                lock.lock();
            }
            continue;
        }
        if (m_queue.empty())
        {
            if (m_bStop)
                return;  // stopping, with nothing left to write
            continue;
        }
        const std::deque<CEntry> batch(m_queue.begin(), m_queue.end());
        const bool bStop = m_bStop;
        lock.unlock();

        std::size_t nWritten = 0;
        const bool bOk = WriteAll(index, batch, nWritten);
        std::vector<KxHandoverRow> recent;
        const bool bReadOk = bOk && index.RecentHandovers(kRecentKept, recent);
        if (!bOk)
            index.Close();  // opened afresh at the next try

        lock.lock();
        m_queue.erase(m_queue.begin(), m_queue.begin() + static_cast<std::ptrdiff_t>(nWritten));
        m_bFailing = !bOk;
        if (bReadOk)
        {
            m_recent = std::move(recent);
            m_bRead = true;
        }
        if (bStop)
            return;
    }
}

void CHandoverAudit::ReadRecent()
{
    CRecordIndex index;
    std::vector<KxHandoverRow> recent;
    if (index.OpenToRead(m_strIndexPath, kBusyMs) != KxIndexState::Ready || !index.RecentHandovers(kRecentKept, recent))
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_bRead = true;  // none to show (no index, or none of this version yet)
        return;
    }
    std::lock_guard<std::mutex> lock(m_lock);
    m_recent = std::move(recent);
    m_bRead = true;
}

bool CHandoverAudit::WriteAll(CRecordIndex& index, const std::deque<CEntry>& batch, std::size_t& nWritten)
{
    if (!index.IsOpen())
    {
        // The first hand-over may come before the first saved record.
        ::CreateDirectoryW(m_strFolder.c_str(), nullptr);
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
