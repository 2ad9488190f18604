/*
 * Turns a constant table of holders into Card objects once and hands out that same deck
 * afterwards. FindDemoCard searches the list that DemoDeck returns, so its pointers refer to the
 * shared cards and stay valid while the static deck lives.
 */
#include "deck.h"

namespace sim
{

namespace
{

struct Holder
{
    const char* id;
    // In the order of the Prop enum, since MakeDeck copies by index. All nine must be given: a
    // null pointer cannot be turned into a string.
    const char16_t* props[kPropCount];
    // Becomes the photo's style; 0 or more, so that none is picked from the card.
    int portrait;
};

// Name, Sex, Nation, BirthDay, Address, IdNum, Issuer, UseLifeStart, UseLifeEnd.
// Validity follows the age at issue: under 16 five years, 16-25 ten,
// 26-45 twenty, over 45 long-term.
const Holder kHolders[] = {
    {"demo1",
     {u"李明轩", u"男", u"汉", u"19880615", u"北京市朝阳区建国路88号院3号楼1单元502号", u"110105198806150315",
      u"北京市公安局朝阳分局", u"20160302", u"20360302"},
     0},
    {"demo2",
     {u"马秀兰", u"女", u"回", u"19580923", u"宁夏回族自治区银川市兴庆区解放西街126号2号楼3单元101室",
      u"640104195809230242", u"银川市公安局兴庆区分局", u"20100517", u"长期"},
     1},
    {"demo3",
     {u"陈雨桐", u"女", u"汉", u"20090411", u"上海市徐汇区漕溪北路595弄12号901室", u"310104200904110625",
      u"上海市公安局徐汇分局", u"20230808", u"20280808"},
     2},
    {"demo4",
     {u"巴特尔", u"男", u"蒙古", u"19990120", u"内蒙古呼和浩特市新城区兴安北路12号院5号楼2单元402号",
      u"15010219990120023X", u"呼和浩特市公安局新城区分局", u"20180305", u"20280305"},
     3},
    {"demo5",
     {u"阿依古丽·买买提", u"女", u"维吾尔", u"19920714", u"新疆乌鲁木齐市天山区解放南路339号", u"650102199207140466",
      u"乌鲁木齐市公安局天山区分局", u"20190610", u"20390610"},
     4},
    {"demo6",
     {u"关志刚            ", u"男", u"满", u"19750302", u"辽宁省沈阳市和平区南京北街206号3-2-1", u"210102197503020572",
      u"沈阳市公安局和平分局", u"20120110", u"20320110"},
     5},
};

std::vector<Card> MakeDeck()
{
    std::vector<Card> deck;
    for (const Holder& h : kHolders)
    {
        Card card;
        card.id = h.id;
        for (int i = 0; i < kPropCount; ++i)
            card.props[i] = std::u16string(h.props[i]);
        card.photo.style = h.portrait;
        deck.push_back(std::move(card));
    }
    return deck;
}

}  // namespace

const std::vector<Card>& DemoDeck()
{
    // Built on the first call; the language runs this initialisation once even with several
    // threads.
    static const std::vector<Card> deck = MakeDeck();
    return deck;
}

const Card* FindDemoCard(std::string_view id)
{
    for (const Card& card : DemoDeck())
        if (card.id == id)
            return &card;
    return nullptr;
}

}  // namespace sim
