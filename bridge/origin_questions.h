// Which unknown web origins the operator is asked about: a page of an
// https site the desk may have opened itself asks for the card, and the
// operator may allow it from the question the main window shows, or later
// from the list of origins not allowed in the settings window.
#pragma once

#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

// One question per site per run: a page cannot nag the operator, nor change
// its port or scheme to ask again. A site is the origin's host (a
// registrable domain would need the public suffix list, and the host is
// strict enough). There is no cap for the run, which strangers could use up
// before the desk's own system asks; instead at most kMaxWaiting questions
// wait (the one on screen included). An origin that finds them all taken is
// listed without a question, and asked when it comes again once one is
// answered. A page that makes sites without end (subdomains) thus keeps at
// most kMaxWaiting questions waiting and kMaxListed origins listed; what
// comes beyond those is forgotten, and judged again on its next request.
// Called from the server's threads and the UI thread; every call takes the
// lock only for a moment and sends nothing.
class COriginQuestions
{
public:
    static constexpr int kMaxWaiting = 3;
    static constexpr int kMaxListed = 20;

    // Queues a question about origin (normalised, https) when the rules
    // allow; true when it was queued.
    bool Offer(const std::string& origin);
    // The question to show next, taken from the queue. One question is on
    // screen at a time: one taken earlier and not answered was left
    // unanswered (its window could not open) and no longer waits.
    std::optional<std::string> Next();
    // The operator's answer, from the question or from the settings window;
    // a question answered before it was shown leaves the queue.
    void Answered(const std::string& origin, bool bAllow);
    // Origins asked about or listed and not allowed, oldest first.
    std::vector<std::string> Unanswered() const;

private:
    enum class EState
    {
        Listed,  // not asked: the questions waiting were all taken
        Queued,
        Shown,
        Closed,  // refused, or shown and left unanswered: not asked again
    };
    struct SEntry
    {
        std::string origin;
        std::string site;
        EState state;
    };

    int CountLocked(EState state) const;

    mutable std::mutex m_lock;
    std::vector<SEntry> m_vecEntries;         // one per site, in the order first offered; allowed ones leave
    std::set<std::string> m_setAllowedSites;  // allowed in this run: served now, never asked again
};
