#include "bridge/HandoverAudit.h"

#include <windows.h>

#include <cstring>

#include "core/iso_time.h"
#include "records/RecordIndex.h"

namespace
{
constexpr int kBusyMs = 750;
// An index that could not be written is looked at again this often; asked
// meanwhile, the log refuses at once rather than making each client wait.
constexpr auto kRetryAfter = std::chrono::seconds(2);
constexpr int kRecentKept = 50;
constexpr auto kRecentEvery = std::chrono::seconds(1);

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
// the log: a program whose bridge stays off and whose hotkey is not used
// runs none.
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

// A row the log would refuse is no hand-over either: it would take the
// rows committed with it down too.
bool CHandoverAudit::Enqueue(const std::shared_ptr<CTicket>& pTicket)
{
    for (const KxHandoverNote& note : pTicket->notes)
        if (note.client.empty() || note.idNumber.empty())
            return false;
    if (pTicket->notes.empty() || m_bFailing || m_bStop || m_queue.size() >= kMaxQueued)
        return false;
    m_queue.push_back(pTicket);
    StartWriter();
    m_wake.notify_all();
    return true;
}

bool CHandoverAudit::Log(const std::vector<std::string>& clients, const std::string& strIdNumber)
{
    auto pTicket = std::make_shared<CTicket>();
    const std::string strAt = Now();
    for (const std::string& client : clients)
        pTicket->notes.push_back({client, strIdNumber, strAt});
    std::unique_lock<std::mutex> lock(m_lock);
    if (!Enqueue(pTicket))
        return false;
    if (!m_settled.wait_for(lock, kWaitFor, [&] { return pTicket->bDone; }))
        pTicket->bAbandoned = true;
    return pTicket->bCommitted;
}

bool CHandoverAudit::LogThen(const std::string& strClient, const std::string& strIdNumber, Done done)
{
    auto pTicket = std::make_shared<CTicket>();
    pTicket->notes.push_back({strClient, strIdNumber, Now()});
    pTicket->done = std::move(done);
    std::lock_guard<std::mutex> lock(m_lock);
    return Enqueue(pTicket);
}

std::string CHandoverAudit::Problem(bool bWait)
{
    std::unique_lock<std::mutex> lock(m_lock);
    if (bWait && !m_bChecked && !m_bStop)
    {
        m_bWantCheck = true;
        StartWriter();
        m_wake.notify_all();
        m_settled.wait_for(lock, kWaitFor, [this] { return m_bChecked || m_bStop; });
    }
    // Not known to be writable is not writable to a client; the window only
    // says what it knows.
    if (!m_bChecked)
        return bWait ? "audit-unavailable" : "";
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
// already there (nothing is made or changed for it), then after writes:
// a program whose bridge stays off never opens the index for it.
void CHandoverAudit::Run()
{
    CRecordIndex index;
    std::chrono::steady_clock::time_point lastRead;
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;)
    {
        // Read again once nothing waits, or at least every so often under
        // a steady stream of hand-overs.
        if (m_bRecentStale && index.IsOpen() &&
            (m_queue.empty() || std::chrono::steady_clock::now() - lastRead >= kRecentEvery))
        {
            m_bRecentStale = false;
            lastRead = std::chrono::steady_clock::now();
            lock.unlock();
            std::vector<KxHandoverRow> recent;
            const bool bReadOk = index.RecentHandovers(kRecentKept, recent);
            lock.lock();
            if (bReadOk)
            {
                m_recent = std::move(recent);
                m_bRead = true;
            }
        }
        const auto ready = [this] { return m_bStop || m_bWantRead || m_bWantCheck || !m_queue.empty(); };
        const bool bWoken = m_bFailing ? m_wake.wait_for(lock, kRetryAfter, ready) : (m_wake.wait(lock, ready), true);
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
        if (m_bWantCheck || (m_bFailing && !bWoken && !m_bStop))
        {
            m_bWantCheck = false;
            lock.unlock();
            const bool bOk = Ready(index) && index.CanWrite();
            if (!bOk)
                index.Close();  // opened afresh at the next try
            lock.lock();
            m_bChecked = true;
            m_bFailing = !bOk;
            m_settled.notify_all();
            continue;
        }
        if (!m_queue.empty())
        {
            WriteBatch(index, lock);
            continue;
        }
        if (m_bStop)
            return;  // stopping, with nothing left to write
    }
}

// Everything asked so far, in one transaction; under the lock on entry and
// on return, not while writing.
void CHandoverAudit::WriteBatch(CRecordIndex& index, std::unique_lock<std::mutex>& lock)
{
    std::vector<std::shared_ptr<CTicket>> batch;
    std::vector<KxHandoverNote> notes;
    for (const auto& pTicket : m_queue)
    {
        if (pTicket->bAbandoned)
            continue;  // its card was never handed over
        batch.push_back(pTicket);
        notes.insert(notes.end(), pTicket->notes.begin(), pTicket->notes.end());
    }
    m_queue.clear();
    if (batch.empty())
        return;
    lock.unlock();
    const bool bOk = Ready(index) && index.NoteHandovers(notes);
    if (!bOk)
        index.Close();
    lock.lock();
    m_bChecked = true;
    m_bFailing = !bOk;
    m_bRecentStale = m_bRecentStale || bOk;
    Settle(batch, bOk, lock);
    // Asked while this batch failed: refused with it rather than left to
    // wait for the next look at the index.
    if (!bOk && !m_queue.empty())
    {
        std::vector<std::shared_ptr<CTicket>> late(m_queue.begin(), m_queue.end());
        m_queue.clear();
        Settle(late, false, lock);
    }
}

// Every waiter answered; the hotkey's callbacks run outside the lock.
void CHandoverAudit::Settle(std::vector<std::shared_ptr<CTicket>>& batch, bool bCommitted,
                            std::unique_lock<std::mutex>& lock)
{
    for (const auto& pTicket : batch)
    {
        pTicket->bDone = true;
        pTicket->bCommitted = bCommitted;
    }
    m_settled.notify_all();
    lock.unlock();
    for (const auto& pTicket : batch)
        if (pTicket->done)
            pTicket->done(bCommitted);
    lock.lock();
}

// The index open for writing. The first hand-over may come before the
// first saved record, and before the records folder exists.
bool CHandoverAudit::Ready(CRecordIndex& index)
{
    if (index.IsOpen())
        return true;
    ::CreateDirectoryW(m_strFolder.c_str(), nullptr);
    const KxIndexState state = index.Open(m_strIndexPath, kBusyMs);
    return state == KxIndexState::Ready || state == KxIndexState::SetAside;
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
