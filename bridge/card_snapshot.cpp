#include "bridge/card_snapshot.h"

#include <utility>

void CSnapshotBoard::PublishCard(KxCardSnapshot card)
{
    // Built outside the lock: the lock only swaps the pointer.
    auto pCard = std::make_shared<KxCardSnapshot>(std::move(card));
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_bOpen)
            return;
        pCard->nSequence = m_nNextSequence++;
        m_view.card = std::move(pCard);
        m_view.bNextComing = false;
        ++m_view.nVersion;
    }
    m_changed.notify_all();
}

void CSnapshotBoard::SetReaderState(KxReaderState state)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_view.readerState == state)
            return;
        m_view.readerState = state;
        ++m_view.nVersion;
    }
    m_changed.notify_all();
}

void CSnapshotBoard::WithdrawCard(bool bNextComing)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_view.card)
            return;
        m_view.card.reset();
        m_view.bNextComing = bNextComing;
        ++m_view.nVersion;
    }
    m_changed.notify_all();
}

void CSnapshotBoard::SetOpen(bool bOpen)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_bOpen == bOpen)
            return;
        m_bOpen = bOpen;
        m_view.card.reset();
        m_view.bNextComing = false;
        ++m_view.nVersion;
    }
    m_changed.notify_all();
}

KxBoardView CSnapshotBoard::View() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_view;
}

KxBoardView CSnapshotBoard::WaitForChange(std::uint64_t nSeen, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(m_lock);
    const std::uint64_t nWakes = m_nWakes;
    m_changed.wait_for(lock, timeout, [&] { return m_view.nVersion != nSeen || m_nWakes != nWakes; });
    return m_view;
}

void CSnapshotBoard::WakeAll() const
{
    // Counted under the lock: a notification alone would send each waiter
    // back to sleep, since its version has not moved.
    {
        std::lock_guard<std::mutex> guard(m_lock);
        ++m_nWakes;
    }
    m_changed.notify_all();
}
