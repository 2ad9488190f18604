// When the operator is asked about an origin a page came from.
#include "bridge/origin_questions.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

namespace
{

using Origins = std::vector<std::string>;

std::string Stranger(int n)
{
    return "https://s" + std::to_string(n) + ".stranger.example";
}

// Takes every question waiting and answers each.
Origins AnswerAll(COriginQuestions& questions, bool bAllow)
{
    Origins asked;
    while (const std::optional<std::string> origin = questions.Next())
    {
        asked.push_back(*origin);
        questions.Answered(*origin, bAllow);
    }
    return asked;
}

TEST(OriginQuestions, OncePerSite)
{
    COriginQuestions questions;
    EXPECT_FALSE(questions.Offer("http://a.example"));  // only https is asked about
    EXPECT_FALSE(questions.Offer("null"));
    EXPECT_TRUE(questions.Offer("https://a.example"));
    EXPECT_FALSE(questions.Offer("https://a.example"));       // pending
    EXPECT_FALSE(questions.Offer("https://a.example:8443"));  // the same site on another port
    EXPECT_TRUE(questions.Offer("https://b.example:8443"));
    EXPECT_FALSE(questions.Offer("https://b.example"));
    EXPECT_TRUE(questions.Offer("https://sub.b.example"));  // another host is another site
    EXPECT_EQ(AnswerAll(questions, false),
              (Origins{"https://a.example", "https://b.example:8443", "https://sub.b.example"}));
    for (const char* pszOrigin : {"https://a.example", "https://a.example:8443", "https://sub.b.example"})
        EXPECT_FALSE(questions.Offer(pszOrigin)) << pszOrigin;  // refused: not again in this run
}

// Strangers answered use nothing up: the desk's own system, and any site
// after it, is still asked however many came before.
TEST(OriginQuestions, NoCapForTheRun)
{
    COriginQuestions questions;
    for (int i = 0; i < 50; ++i)
    {
        ASSERT_TRUE(questions.Offer(Stranger(i))) << i;
        ASSERT_EQ(AnswerAll(questions, false), Origins{Stranger(i)});
    }
    EXPECT_TRUE(questions.Offer("https://desk.hotel.example"));
    EXPECT_EQ(questions.Next(), "https://desk.hotel.example");
}

// Three strangers waiting when the desk's system asks: it is listed for the
// settings window at once, and asked on its next request once they are
// answered.
TEST(OriginQuestions, TheDeskAsksAgainOnceStrangersAreAnswered)
{
    COriginQuestions questions;
    for (int i = 0; i < COriginQuestions::kMaxWaiting; ++i)
        ASSERT_TRUE(questions.Offer(Stranger(i)));
    const std::string desk = "https://desk.hotel.example";
    EXPECT_FALSE(questions.Offer(desk));
    EXPECT_EQ(questions.Unanswered(), (Origins{Stranger(0), Stranger(1), Stranger(2), desk}));
    EXPECT_FALSE(questions.Offer(desk));  // still no room

    ASSERT_EQ(questions.Next(), Stranger(0));
    questions.Answered(Stranger(0), false);
    EXPECT_TRUE(questions.Offer("https://desk.hotel.example:8443"));  // the same site from another port
    EXPECT_FALSE(questions.Offer(desk));                              // asked once
    EXPECT_EQ(AnswerAll(questions, true), (Origins{Stranger(1), Stranger(2), "https://desk.hotel.example:8443"}));
    EXPECT_EQ(questions.Unanswered(), Origins{Stranger(0)});
}

// A page making subdomains as fast as it can: a few questions wait, a few
// more origins are listed, the rest are not even kept.
TEST(OriginQuestions, ASiteFloodKeepsFewWaitingAndFewListed)
{
    COriginQuestions questions;
    int nQueued = 0;
    for (int i = 0; i < 10000; ++i)
        nQueued += questions.Offer(Stranger(i)) ? 1 : 0;
    EXPECT_EQ(nQueued, COriginQuestions::kMaxWaiting);
    const Origins listed = questions.Unanswered();
    ASSERT_EQ(listed.size(), static_cast<size_t>(COriginQuestions::kMaxWaiting + COriginQuestions::kMaxListed));
    EXPECT_EQ(listed.front(), Stranger(0));
    EXPECT_EQ(listed.back(), Stranger(COriginQuestions::kMaxWaiting + COriginQuestions::kMaxListed - 1));

    // Each answer lets one more question wait, never more.
    ASSERT_EQ(questions.Next(), Stranger(0));
    questions.Answered(Stranger(0), false);
    nQueued = 0;
    for (int i = 10000; i < 10100; ++i)
        nQueued += questions.Offer(Stranger(i)) ? 1 : 0;
    EXPECT_EQ(nQueued, 1);
    EXPECT_EQ(questions.Unanswered().size(), listed.size() + 1);  // the one queued now
}

TEST(OriginQuestions, AnOriginAllowedFromTheListLeavesItAndItsSiteIsNotAskedAgain)
{
    COriginQuestions questions;
    for (int i = 0; i < COriginQuestions::kMaxWaiting + 1; ++i)
        questions.Offer(Stranger(i));
    const std::string listed = Stranger(COriginQuestions::kMaxWaiting);
    questions.Answered(listed, true);       // from the settings window
    questions.Answered(Stranger(1), true);  // queued, allowed before it was shown
    EXPECT_EQ(questions.Unanswered(), (Origins{Stranger(0), Stranger(2)}));
    EXPECT_EQ(AnswerAll(questions, false), (Origins{Stranger(0), Stranger(2)}));
    EXPECT_FALSE(questions.Offer(listed + ":8443"));
    EXPECT_FALSE(questions.Offer(Stranger(1)));
}

TEST(OriginQuestions, AQuestionLeftUnansweredNoLongerWaits)
{
    COriginQuestions questions;
    for (int i = 0; i < COriginQuestions::kMaxWaiting; ++i)
        questions.Offer(Stranger(i));
    ASSERT_EQ(questions.Next(), Stranger(0));  // its window could not open
    ASSERT_EQ(questions.Next(), Stranger(1));
    EXPECT_TRUE(questions.Offer(Stranger(9)));   // two wait now, so there is room
    EXPECT_FALSE(questions.Offer(Stranger(0)));  // shown once: not asked again
    EXPECT_EQ(questions.Unanswered(), (Origins{Stranger(0), Stranger(1), Stranger(2), Stranger(9)}));
}

TEST(OriginQuestions, AnIPv6SiteIsItsWholeAddress)
{
    COriginQuestions questions;
    EXPECT_TRUE(questions.Offer("https://[::1]:8443"));
    EXPECT_FALSE(questions.Offer("https://[::1]"));
    EXPECT_TRUE(questions.Offer("https://[::2]"));
}

// Server threads offer at once; no site is queued twice, and no more than
// kMaxWaiting wait.
TEST(OriginQuestions, OffersFromManyThreads)
{
    COriginQuestions questions;
    std::atomic<int> queued{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&questions, &queued, t] {
            for (int i = 0; i < 200; ++i)
                if (questions.Offer("https://site" + std::to_string((i + t) % 5) + ".example"))
                    ++queued;
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(queued, COriginQuestions::kMaxWaiting);
    std::set<std::string> seen;
    while (const std::optional<std::string> origin = questions.Next())
        EXPECT_TRUE(seen.insert(*origin).second) << *origin;
    EXPECT_EQ(seen.size(), static_cast<size_t>(COriginQuestions::kMaxWaiting));
    EXPECT_EQ(questions.Unanswered().size(), 5u);
}

}  // namespace
