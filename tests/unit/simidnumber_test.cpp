// Identity numbers and the demo deck of the simulated reader.
#include <gtest/gtest.h>

#include <set>

#include "deck.h"
#include "idnumber.h"
#include "simtext.h"

namespace
{

TEST(SimIdNumber, CheckCharacter)
{
    struct Case
    {
        const char* first17;
        char check;
    };
    const Case cases[] = {
        {"11010519491231002", 'X'},  // the example of GB 11643
        {"44052418800101001", '4'},  {"11010519880615031", '5'},
        {"64010419580923024", '2'},  {"1101051988061503", '\0'},  // 16 digits
        {"1101051988061503A", '\0'},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sim::IdCheckChar(c.first17), c.check) << c.first17;
}

TEST(SimIdNumber, Validity)
{
    struct Case
    {
        std::string number;
        bool valid;
        const char* why;
    };
    const Case cases[] = {
        {"11010519491231002X", true, "the example of GB 11643"},
        {"11010519491231002x", false, "X only in capitals"},
        {"110105194912310021", false, "wrong check"},
        {"11010519491231002", false, "17 characters"},
        {sim::CompleteIdNumber("11010520000229001"), true, "leap day"},
        {sim::CompleteIdNumber("11010519000229001"), false, "1900 was not leap"},
        {sim::CompleteIdNumber("11010519880631001"), false, "no 31 June"},
        {sim::CompleteIdNumber("01010519880615001"), false, "no region code starts with 0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sim::IsValidIdNumber(c.number), c.valid) << c.why << ": " << c.number;
}

// As printed on cards.
const std::set<std::u16string> kNations = {
    u"汉",     u"蒙古",   u"回",       u"藏",     u"维吾尔", u"苗",   u"彝",     u"壮",   u"布依",     u"朝鲜",
    u"满",     u"侗",     u"瑶",       u"白",     u"土家",   u"哈尼", u"哈萨克", u"傣",   u"黎",       u"傈僳",
    u"佤",     u"畲",     u"高山",     u"拉祜",   u"水",     u"东乡", u"纳西",   u"景颇", u"柯尔克孜", u"土",
    u"达斡尔", u"仫佬",   u"羌",       u"布朗",   u"撒拉",   u"毛南", u"仡佬",   u"锡伯", u"阿昌",     u"普米",
    u"塔吉克", u"怒",     u"乌孜别克", u"俄罗斯", u"鄂温克", u"德昂", u"保安",   u"裕固", u"京",       u"塔塔尔",
    u"独龙",   u"鄂伦春", u"赫哲",     u"门巴",   u"珞巴",   u"基诺"};

int Number(const std::string& s, size_t at, size_t n)
{
    return std::stoi(s.substr(at, n));
}

// Years a card issued at `age` is valid; 0 = long-term.
int ValidYears(int age)
{
    return age < 16 ? 5 : age <= 25 ? 10 : age <= 45 ? 20 : 0;
}

TEST(SimDeck, HoldersAreConsistent)
{
    ASSERT_GE(sim::DemoDeck().size(), 5u);
    EXPECT_EQ(kNations.size(), 56u);
    bool padded = false, longTerm = false, checkX = false;
    for (const sim::Card& card : sim::DemoDeck())
    {
        SCOPED_TRACE(card.id);
        for (const auto& prop : card.props)
            ASSERT_TRUE(prop && !prop->empty());
        const std::string id = sim::Utf16ToUtf8(*card[sim::kIdNum]);
        const std::string birth = sim::Utf16ToUtf8(*card[sim::kBirthDay]);
        EXPECT_TRUE(sim::IsValidIdNumber(id)) << id;
        EXPECT_EQ(id.substr(6, 8), birth);
        EXPECT_EQ(*card[sim::kSex], (id[16] - '0') % 2 ? u"男" : u"女");
        EXPECT_TRUE(kNations.count(*card[sim::kNation]));
        EXPECT_NE(card[sim::kIssuer]->find(u"市公安局"), std::u16string::npos);
        EXPECT_EQ(card[sim::kIssuer]->substr(card[sim::kIssuer]->size() - 2), u"分局");

        const std::string start = sim::Utf16ToUtf8(*card[sim::kUseLifeStart]);
        const std::string end = sim::Utf16ToUtf8(*card[sim::kUseLifeEnd]);
        ASSERT_TRUE(sim::IsValidDate(start));
        int age = Number(start, 0, 4) - Number(birth, 0, 4);
        if (start.substr(4) < birth.substr(4))
            --age;
        const int years = ValidYears(age);
        if (years == 0)
        {
            EXPECT_EQ(*card[sim::kUseLifeEnd], u"长期");
        }
        else
        {
            EXPECT_EQ(end, std::to_string(Number(start, 0, 4) + years) + start.substr(4));
        }
        padded |= card[sim::kName]->back() == u' ';
        longTerm |= years == 0;
        checkX |= id.back() == 'X';
    }
    EXPECT_TRUE(padded) << "one name is space-padded as a reader pads it";
    EXPECT_TRUE(longTerm);
    EXPECT_TRUE(checkX);
}

}  // namespace
