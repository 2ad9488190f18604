// The simulated reader's scenario files. Texts are u8 literals: plain
// narrow literals are compiled to GBK.
#include <gtest/gtest.h>

#include "deck.h"
#include "scenario.h"

namespace
{

sim::Scenario Parse(const std::string& text)
{
    const sim::ScenarioResult result = sim::ParseScenario(text);
    EXPECT_TRUE(result.ok) << result.Message();
    return result.scenario;
}

std::vector<int> Codes(const sim::Scenario& s, size_t polls)
{
    std::vector<int> codes;
    size_t next = 0;
    for (size_t i = 0; i < polls; ++i)
        codes.push_back(sim::NextStep(s, next).code);
    return codes;
}

const sim::Card& CardOf(const sim::Scenario& s, size_t step)
{
    return s.cards.at(s.poll.at(step).card);
}

TEST(SimScenario, EmptyTextIsTheDemo)
{
    const sim::Scenario s = Parse("");
    EXPECT_EQ(s.init, 1);
    EXPECT_EQ(s.save, 1);
    EXPECT_FALSE(s.log);
    EXPECT_EQ(s.runOut, sim::Scenario::kLoop);
    ASSERT_EQ(s.cards.size(), sim::DemoDeck().size());
    // Six polls without a card, the card once, then it lies there.
    std::vector<int> expected(6, -2);
    expected.push_back(1);
    expected.insert(expected.end(), 10, -2);
    expected.insert(expected.end(), 6, -2);
    expected.push_back(1);
    EXPECT_EQ(Codes(s, expected.size()), expected);
    EXPECT_EQ(CardOf(s, 6).id, "demo1");
    EXPECT_EQ(CardOf(s, 23).id, "demo2");
}

TEST(SimScenario, SequenceAndRunOut)
{
    const sim::Scenario repeat = Parse("poll -1 -1 -2 1:demo3 0 2 -5\n");
    EXPECT_EQ(Codes(repeat, 10), (std::vector<int>{-1, -1, -2, 1, 0, 2, -5, -5, -5, -5}));
    EXPECT_EQ(CardOf(repeat, 3).id, "demo3");

    const sim::Scenario loop = Parse("poll -2*2 1:demo1@800\npoll -3 loop  # again\n");
    EXPECT_EQ(Codes(loop, 9), (std::vector<int>{-2, -2, 1, -3, -2, -2, 1, -3, -2}));
    EXPECT_EQ(loop.poll[2].delayMs, 800);
    EXPECT_EQ(loop.poll[0].delayMs, -1);

    const sim::Scenario last = Parse("poll 1:demo2 repeat\ndelay 250\ninit -7\nsave -3\nlog \"C:\\my logs\\a.log\"\n");
    EXPECT_EQ(Codes(last, 3), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(last.delayMs, 250);
    EXPECT_EQ(last.init, -7);
    EXPECT_EQ(last.save, -3);
    EXPECT_EQ(last.log, u"C:\\my logs\\a.log");
}

TEST(SimScenario, CardValues)
{
    const sim::Scenario s = Parse(u8"\xEF\xBB\xBF# with BOM and CRLF\r\n"
                                  u8"poll 1:A 1:B\r\n"
                                  u8"card A\r\n"
                                  u8"  Name = \"张三  \"\r\n"
                                  u8"  Sex = 男\r\n"
                                  u8"  Nation =\r\n"
                                  u8"  Address =   北京市 #3号  \r\n"
                                  u8"  Issuer = \" a \"\"quoted\"\" b \"  # comment\r\n"
                                  u8"  IdNum = \"\"\r\n"
                                  u8"  photo = none\r\n"
                                  u8"card B from demo2\r\n"
                                  u8"  Name = \"\t李四\"\r\n"
                                  u8"  Issuer = (null)\r\n"
                                  u8"  UseLifeEnd = \"(null)\"\r\n");
    ASSERT_EQ(s.cards.size(), 2u);
    const sim::Card& a = s.cards[0];
    EXPECT_EQ(a[sim::kName], u"张三  ");
    EXPECT_EQ(a[sim::kSex], u"男");
    EXPECT_EQ(a[sim::kNation], u"");              // empty, not absent
    EXPECT_EQ(a[sim::kAddress], u"北京市 #3号");  // a bare value runs to the line's end
    EXPECT_EQ(a[sim::kIssuer], u" a \"quoted\" b ");
    EXPECT_EQ(a[sim::kIdNum], u"");
    EXPECT_FALSE(a[sim::kBirthDay]);  // absent
    EXPECT_EQ(a.photo.kind, sim::Photo::kNone);

    const sim::Card& b = s.cards[1];
    EXPECT_EQ(b[sim::kName], u"\t李四");
    EXPECT_FALSE(b[sim::kIssuer]);
    EXPECT_EQ(b[sim::kUseLifeEnd], u"(null)");
    EXPECT_EQ(b[sim::kSex], u"女");  // from demo2
    EXPECT_EQ(b.photo.style, sim::FindDemoCard("demo2")->photo.style);
}

// Values a card could not be written with otherwise: any UTF-16 code unit
// (a lone surrogate, a control character) as \uXXXX, and a long value as
// copies of a quoted piece. A backslash that starts no escape is itself.
TEST(SimScenario, EscapesAndCopiesInQuotedValues)
{
    const sim::Scenario s = Parse(u8"poll 1:A\n"
                                  u8"card A\n"
                                  u8"  Name = \"a\\uD800b\\udc00\\u0001\\u000A\"\n"
                                  u8"  Address = \"北京\" * 3000   # a long address\n"
                                  u8"  Issuer = \"C:\\x\\u12\\u12G4\\\"\n"
                                  u8"  Sex = a\\u0041\n"
                                  u8"  Nation = \"\\u6C49\" *1\n"
                                  u8"  UseLifeEnd = \"\" * 5\n");
    const sim::Card& a = s.cards.at(0);
    EXPECT_EQ(a[sim::kName], std::u16string(u"a") + char16_t(0xD800) + u"b" + char16_t(0xDC00) + u"\x01\n");
    EXPECT_EQ(a[sim::kAddress]->size(), 6000u);
    EXPECT_EQ(a[sim::kAddress]->substr(5996), u"北京北京");
    EXPECT_EQ(a[sim::kIssuer], u"C:\\x\\u12\\u12G4\\");
    EXPECT_EQ(a[sim::kSex], u"a\\u0041");  // bare values are taken as written
    EXPECT_EQ(a[sim::kNation], u"汉");
    EXPECT_EQ(a[sim::kUseLifeEnd], u"");
}

// "save 1 nofile": a library that reports a save it did not make.
TEST(SimScenario, SaveMayAnswerWithoutWriting)
{
    EXPECT_TRUE(Parse("save 0\n").saveWrites);
    const sim::Scenario s = Parse("save 1 nofile\n");
    EXPECT_EQ(s.save, 1);
    EXPECT_FALSE(s.saveWrites);
}

TEST(SimScenario, Photos)
{
    const sim::Scenario s = Parse("poll 1:A 1:B 1:C 1:D\ncard A\nphoto = portrait 3\ncard B\nphoto = keep\n"
                                  "card C\nphoto = file \"pics\\x y.bmp\"\ncard D\nphoto = file pic.bmp\n");
    EXPECT_EQ(s.cards[0].photo.kind, sim::Photo::kPortrait);
    EXPECT_EQ(s.cards[0].photo.style, 3);
    EXPECT_EQ(s.cards[1].photo.kind, sim::Photo::kKeep);
    EXPECT_EQ(s.cards[2].photo.kind, sim::Photo::kFile);
    EXPECT_EQ(s.cards[2].photo.file, u"pics\\x y.bmp");
    EXPECT_EQ(s.cards[3].photo.file, u"pic.bmp");
}

TEST(SimScenario, CardsWithoutPollCycleLikeTheDemo)
{
    const sim::Scenario s = Parse("card A\nName = A\ncard B\nName = B\n");
    ASSERT_EQ(s.cards.size(), 2u);
    EXPECT_EQ(s.runOut, sim::Scenario::kLoop);
    EXPECT_EQ(s.poll.size(), 2 * 17u);
    EXPECT_EQ(CardOf(s, 6).id, "A");
    EXPECT_EQ(CardOf(s, 23).id, "B");
}

TEST(SimScenario, Errors)
{
    struct Case
    {
        const char* text;
        int line;
        const char* message;
    };
    const Case cases[] = {
        {"poll 1\n", 1, "code 1 needs the card"},
        {"poll -2:A\n", 1, "only code 1 reads a card"},
        {"\npoll 1:Z\n", 2, "no card 'Z'"},
        {"poll x\n", 1, "bad poll step 'x'"},
        {"poll -2*0\n", 1, "bad poll step"},
        {"poll 1:A@9999999\ncard A\n", 1, "bad poll step"},
        {"poll 99999999999\n", 1, "bad poll step"},
        {"poll loop\n", 1, "before any code"},
        {"poll -2 loop -1\n", 1, "after 'loop'"},
        {"poll\n", 1, "at least one code"},
        {"init\n", 1, "init takes one integer"},
        {"init 1\ninit 2\n", 2, "given twice"},
        {"init = 1\n", 1, "without '='"},
        {"save yes\n", 1, "save takes one integer"},
        {"delay -1\n", 1, "delay takes milliseconds"},
        {"log\n", 1, "log needs a file path"},
        {"Name = x\n", 1, "outside a card"},
        {"card A\nNmae = x\n", 2, "unknown property 'Nmae'"},
        {"card A\nName = x\nName = y\n", 3, "given twice"},
        {"card A\ncard A\n", 2, "defined twice"},
        {"card demo1\n", 1, "name of a demo card"},
        {"card A from demo9\n", 1, "no demo card"},
        {"card A B\n", 1, "expected: card NAME"},
        {"card A\nName = \"open\n", 2, "missing closing quote"},
        {"card A\nName = \"x\" y\n", 2, "after the closing quote"},
        {"card A\nName = \"x\" * 0\n", 2, "copy count"},
        {"card A\nName = \"x\" * 100001\n", 2, "copy count"},
        {"card A\nName = \"x\" * 2 3\n", 2, "copy count"},
        {"card A\nName = \"x\" *\n", 2, "copy count"},
        {"save 1 file\n", 1, "may add nofile"},
        {"card A\nphoto = picture\n", 2, "photo takes"},
        {"card A\nphoto = file\n", 2, "needs a path"},
        {"speed 3\n", 1, "unknown line 'speed'"},
        {"card A\nName = \xD5\xC5\n", 2, "not UTF-8"},
    };
    for (const Case& c : cases)
    {
        const sim::ScenarioResult result = sim::ParseScenario(c.text);
        EXPECT_FALSE(result.ok) << c.text;
        EXPECT_EQ(result.line, c.line) << c.text;
        EXPECT_NE(result.error.find(c.message), std::string::npos) << c.text << " -> " << result.error;
    }
    EXPECT_EQ(sim::ParseScenario("\n\nsave 1 0").Message(), "line 3: save takes one integer, and may add nofile");
}

}  // namespace
