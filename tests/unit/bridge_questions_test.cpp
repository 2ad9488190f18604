// When the operator is asked about an origin a page came from.
#include "bridge/origin_questions.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{

TEST(OriginQuestions, OncePerSiteAndThreeTimesARun)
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
    EXPECT_FALSE(questions.Offer("https://c.example"));     // three in this run already
    EXPECT_EQ(questions.Next(), "https://a.example");
    EXPECT_EQ(questions.Next(), "https://b.example:8443");
    EXPECT_EQ(questions.Next(), "https://sub.b.example");
    EXPECT_EQ(questions.Next(), std::nullopt);
}

TEST(OriginQuestions, AnAnsweredOriginIsNotAskedAgain)
{
    COriginQuestions questions;
    ASSERT_TRUE(questions.Offer("https://a.example"));
    ASSERT_EQ(questions.Next(), "https://a.example");
    questions.Answered("https://a.example", false);
    EXPECT_FALSE(questions.Offer("https://a.example"));
    EXPECT_EQ(questions.Next(), std::nullopt);
    // An IPv6 site is its whole address, not what precedes a colon in it.
    EXPECT_TRUE(questions.Offer("https://[::1]:8443"));
    EXPECT_FALSE(questions.Offer("https://[::1]"));
    EXPECT_TRUE(questions.Offer("https://[::2]"));
}

TEST(OriginQuestions, AnAnswerBeforeTheQuestionWasShownTakesItFromTheQueue)
{
    COriginQuestions questions;
    ASSERT_TRUE(questions.Offer("https://a.example"));
    ASSERT_TRUE(questions.Offer("https://b.example"));
    questions.Answered("https://a.example", true);
    EXPECT_EQ(questions.Next(), "https://b.example");
    EXPECT_EQ(questions.Next(), std::nullopt);
}

// Server threads offer at once; no site is queued twice, and no more than
// three in all.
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
    EXPECT_EQ(queued, 3);
    std::set<std::string> seen;
    while (const std::optional<std::string> origin = questions.Next())
        EXPECT_TRUE(seen.insert(*origin).second) << *origin;
    EXPECT_EQ(seen.size(), 3u);
}

}  // namespace
