#include "typing/shown_card.h"

void CShownCard::Show(const KxTypedCard& card, std::chrono::steady_clock::time_point readAt)
{
    KxShownCard shown{card, readAt};  // copied outside the lock
    std::lock_guard<std::mutex> lock(m_lock);
    m_card = std::move(shown);
}

void CShownCard::Withdraw()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_card.reset();
}

std::optional<KxShownCard> CShownCard::Current() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_card;
}

KxTypingVerdict JudgeTyping(const std::optional<KxShownCard>& card, std::chrono::steady_clock::time_point now,
                            int nLifetimeSec)
{
    if (!card)
        return KxTypingVerdict::NoCard;
    // The same rule as the bridge's: up to and including the limit.
    return now - card->readAt <= std::chrono::seconds(nLifetimeSec) ? KxTypingVerdict::Type : KxTypingVerdict::TooOld;
}

bool SameRead(const KxShownCard& a, const KxShownCard& b)
{
    return a.card.idNumber == b.card.idNumber && a.readAt == b.readAt;
}

KxTypingVerdict JudgeTypingAgain(const KxShownCard& pressed, const std::optional<KxShownCard>& current,
                                 std::chrono::steady_clock::time_point now, int nLifetimeSec)
{
    if (!current)
        return KxTypingVerdict::NoCard;
    if (!SameRead(pressed, *current))
        return KxTypingVerdict::Replaced;
    return JudgeTyping(current, now, nLifetimeSec);
}
