// The card on screen as the hotkey sees it. The worker shows it once the
// holder's fields and photo are on screen and takes it back when a read
// begins or another card fails to read; the UI thread looks at it when the
// hotkey is pressed. The lock is held only to copy the card.
#pragma once

#include <chrono>
#include <mutex>
#include <optional>

#include "typing/type_template.h"

struct KxShownCard
{
    KxTypedCard card;
    std::chrono::steady_clock::time_point readAt;
};

class CShownCard
{
public:
    void Show(const KxTypedCard& card, std::chrono::steady_clock::time_point readAt);
    void Withdraw();
    std::optional<KxShownCard> Current() const;

private:
    mutable std::mutex m_lock;
    std::optional<KxShownCard> m_card;
};

// What a press of the hotkey does: types the card, or (no card on screen,
// or one read longer ago than the limit the bridge keeps to) nothing.
enum class KxTypingVerdict
{
    Type,
    NoCard,
    TooOld,
    Replaced,  // another read of a card is on screen now
};

KxTypingVerdict JudgeTyping(const std::optional<KxShownCard>& card, std::chrono::steady_clock::time_point now,
                            int nLifetimeSec);

// The same read: its number and the moment it was read. The same card put
// on the reader again is another read.
bool SameRead(const KxShownCard& a, const KxShownCard& b);

// Judged again as the keys go out, seconds after the press: the card taken
// at the press must still be the one on screen, and within the limit now.
KxTypingVerdict JudgeTypingAgain(const KxShownCard& pressed, const std::optional<KxShownCard>& current,
                                 std::chrono::steady_clock::time_point now, int nLifetimeSec);
