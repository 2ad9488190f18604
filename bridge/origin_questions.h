// Which unknown web origins the operator is asked about: a page of an
// https site the desk may have opened itself asks for the card, and the
// operator may allow it from the question the main window shows.
#pragma once

#include <deque>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

// At most one question per site and three per run: a page cannot nag the
// operator, nor change its port or scheme to ask again. A site is the
// origin's host (a registrable domain would need the public suffix list,
// and the host is strict enough). A refused origin, like any other asked
// once, is not asked again until the program starts again. Called from the
// server's threads and the UI thread; every call takes the lock only for a
// moment and sends nothing.
class COriginQuestions
{
public:
    static constexpr int kMaxQuestionsPerRun = 3;

    // Queues a question about origin (normalised, https) when the rules
    // allow; true when it was queued.
    bool Offer(const std::string& origin);
    // The question to show next, taken from the queue.
    std::optional<std::string> Next();
    // The operator's answer; a question answered before it was shown
    // leaves the queue.
    void Answered(const std::string& origin, bool bAllow);
    // Origins asked about (queued or shown) and not allowed, oldest first.
    std::vector<std::string> Unanswered() const;

private:
    mutable std::mutex m_lock;
    std::deque<std::string> m_queue;
    std::vector<std::string> m_vecAsked;  // every origin offered, in order; allowed ones leave
    std::set<std::string> m_setSites;  // every site asked about, or queued, in this run
    int m_nOffered = 0;
};
