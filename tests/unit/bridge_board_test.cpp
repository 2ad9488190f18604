// The board the worker pins each card to and the bridge reads from.
#include "bridge/card_snapshot.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{

using namespace std::chrono_literals;

KxCardSnapshot Card(const std::string& idNumber)
{
    KxCardSnapshot card;
    card.idNumber = idNumber;
    card.nSequence = 99;  // the board's own number wins
    return card;
}

TEST(SnapshotBoard, EachCardIsNumberedAndEveryChangeMovesTheVersion)
{
    CSnapshotBoard board;
    KxBoardView view = board.View();
    EXPECT_EQ(view.card, nullptr);
    EXPECT_EQ(view.readerState, KxReaderState::Unknown);
    EXPECT_EQ(view.nVersion, 0u);

    board.SetReaderState(KxReaderState::Connected);
    board.SetReaderState(KxReaderState::Connected);  // the same state: no change
    board.SetOpen(true);
    EXPECT_EQ(board.View().nVersion, 2u);

    board.PublishCard(Card("A"));
    const std::shared_ptr<const KxCardSnapshot> first = board.View().card;
    board.PublishCard(Card("B"));
    view = board.View();
    EXPECT_EQ(view.nVersion, 4u);
    EXPECT_EQ(view.readerState, KxReaderState::Connected);
    ASSERT_NE(view.card, nullptr);
    EXPECT_EQ(view.card->idNumber, "B");
    EXPECT_EQ(view.card->nSequence, 2u);
    // A reader holding the first card still has it whole.
    EXPECT_EQ(first->idNumber, "A");
    EXPECT_EQ(first->nSequence, 1u);

    board.SetReaderState(KxReaderState::NotConnected);
    EXPECT_EQ(board.View().nVersion, 5u);
    EXPECT_EQ(board.View().card, view.card);
}

TEST(SnapshotBoard, AWaiterWakesOnAPublishFromAnotherThread)
{
    CSnapshotBoard board;
    board.SetOpen(true);
    std::thread worker([&board] {
        std::this_thread::sleep_for(50ms);
        board.PublishCard(Card("A"));
    });
    const auto start = std::chrono::steady_clock::now();
    const KxBoardView view = board.WaitForChange(1, 10s);
    worker.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    EXPECT_EQ(view.nVersion, 2u);
    ASSERT_NE(view.card, nullptr);
    EXPECT_EQ(view.card->idNumber, "A");
}

TEST(SnapshotBoard, AWaitEndsAtOnceOnAChangeAlreadySeenOrOnTimeout)
{
    CSnapshotBoard board;
    board.SetOpen(true);
    board.PublishCard(Card("A"));
    EXPECT_EQ(board.WaitForChange(0, 10s).nVersion, 2u);  // returns without waiting
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(board.WaitForChange(2, 30ms).nVersion, 2u);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 30ms);
}

// Switched off, the bridge keeps no card: one read then is never served
// once it is switched on; switching either way drops the card pinned. A
// card on the reader that could not be read withdraws the one before.
TEST(SnapshotBoard, OnlyAnOpenBoardKeepsACardAndAFailedReadWithdrawsIt)
{
    CSnapshotBoard board;
    board.PublishCard(Card("A"));
    EXPECT_EQ(board.View().card, nullptr);
    EXPECT_FALSE(board.IsOpen());

    board.SetOpen(true);
    EXPECT_EQ(board.View().card, nullptr);
    board.PublishCard(Card("B"));
    ASSERT_NE(board.View().card, nullptr);
    EXPECT_EQ(board.View().card->idNumber, "B");
    EXPECT_EQ(board.View().card->nSequence, 1u) << "a card dropped unread takes no number";

    const std::uint64_t nBefore = board.View().nVersion;
    board.WithdrawCard();
    EXPECT_EQ(board.View().card, nullptr);
    EXPECT_EQ(board.View().nVersion, nBefore + 1) << "a waiter hears of it";
    board.WithdrawCard();
    EXPECT_EQ(board.View().nVersion, nBefore + 1) << "nothing left to withdraw";

    // Withdrawn by a card read, whose own card follows: said to the bridge,
    // until that card comes.
    board.PublishCard(Card("D"));
    EXPECT_FALSE(board.View().bNextComing);
    board.WithdrawCard(true);
    EXPECT_EQ(board.View().card, nullptr);
    EXPECT_TRUE(board.View().bNextComing);
    board.PublishCard(Card("E"));
    EXPECT_FALSE(board.View().bNextComing);
    board.WithdrawCard(false);
    EXPECT_FALSE(board.View().bNextComing);

    board.PublishCard(Card("C"));
    board.SetOpen(false);
    EXPECT_EQ(board.View().card, nullptr);
    board.SetOpen(true);
    EXPECT_EQ(board.View().card, nullptr);
}

// The bridge stopping must not wait out a WebSocket's long wait.
TEST(SnapshotBoard, WakeAllEndsEveryWaitWithNothingChanged)
{
    CSnapshotBoard board;
    std::vector<std::thread> waiters;
    std::atomic<int> woken{0};
    for (int i = 0; i < 3; ++i)
        waiters.emplace_back([&] {
            if (board.WaitForChange(0, 10s).nVersion == 0)
                ++woken;
        });
    const auto start = std::chrono::steady_clock::now();
    // Until every waiter has woken: one that had not begun to wait at a wake
    // is woken by the next.
    while (woken < 3 && std::chrono::steady_clock::now() - start < 5s)
    {
        board.WakeAll();
        std::this_thread::sleep_for(10ms);
    }
    for (std::thread& waiter : waiters)
        waiter.join();
    EXPECT_EQ(woken, 3);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

}  // namespace
