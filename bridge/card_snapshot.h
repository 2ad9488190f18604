// The card as the desk bridge sees it: an immutable snapshot the polling
// worker publishes after each good read, and the board it is pinned to.
// The bridge reads snapshots only; it never calls the reader library.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

// Texts in UTF-8, as the main window shows them. Dates as the card gives
// them: "YYYYMMDD"; validTo may instead be the long-term word (UTF-8 "长期").
struct KxCardSnapshot
{
    std::string name;
    std::string sex;
    std::string nation;
    std::string birthDate;
    std::string address;
    std::string idNumber;
    std::string issuer;
    std::string validFrom;
    std::string validTo;
    std::string photoPng;                          // the photo encoded once as PNG; empty when there was none
    std::uint64_t nSequence = 0;                   // 1 for the first card of this run
    std::string readTime;                          // local time of the read, "2026-12-18T09:30:00"
    std::chrono::steady_clock::time_point readAt;  // for the time limit
};

// The reader's connection as the bridge reports it.
enum class KxReaderState
{
    Unknown,  // no poll yet
    Connected,
    NotConnected,
};

// What the board holds at one moment.
struct KxBoardView
{
    std::shared_ptr<const KxCardSnapshot> card;  // null before the first read
    KxReaderState readerState = KxReaderState::Unknown;
    std::uint64_t nVersion = 0;  // grows with every change of either
    // The card was withdrawn by a read that returned a card, whose own
    // card follows once its fields and photo are fetched.
    bool bNextComing = false;
};

// One writer (the worker), any number of readers. Every lock is held only
// to copy a pointer or a counter.
class CSnapshotBoard
{
public:
    // The worker, after a good read: the sequence number and nothing else
    // is filled in here. Nothing while the board is closed.
    void PublishCard(KxCardSnapshot card);
    // The worker, after each poll; a state equal to the last changes nothing.
    void SetReaderState(KxReaderState state);
    // The worker, when another card is on the reader: the card before it is
    // not handed over any more. bNextComing: the new card was read and is
    // published soon (see KxBoardView); false when it could not be read.
    void WithdrawCard(bool bNextComing = false);

    // Cards are pinned only while the bridge serves: switched off (the
    // default) the worker spends nothing on them, and a card read then is
    // never served later. Either change drops the card pinned.
    void SetOpen(bool bOpen);
    bool IsOpen() const { return m_bOpen; }

    KxBoardView View() const;
    // Waits until the version differs from nSeen, or until timeout; returns
    // the view then.
    KxBoardView WaitForChange(std::uint64_t nSeen, std::chrono::milliseconds timeout) const;
    // Wakes every waiter at once (the bridge stopping).
    void WakeAll() const;

private:
    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    KxBoardView m_view;
    std::uint64_t m_nNextSequence = 1;
    std::atomic<bool> m_bOpen{false};
    mutable std::uint64_t m_nWakes = 0;  // counts WakeAll: a waiter returns when it moves
};
