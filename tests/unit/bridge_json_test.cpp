// The bridge's JSON: its one writer and the answers made with it.
#include "bridge/base64.h"
#include "bridge/card_json.h"
#include "bridge/json_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

std::string Quoted(std::string_view text)
{
    std::string out;
    AppendJsonString(out, text);
    return out;
}

TEST(JsonWriter, EscapesWhatCouldBreakOutAndPassesGoodUtf8)
{
    const struct
    {
        std::string text;
        std::string json;
    } cases[] = {
        {"plain", "\"plain\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"\n\r\t\b\f", "\"\\n\\r\\t\\b\\f\""},
        {std::string("\x00\x01\x1f\x7f", 4), "\"\\u0000\\u0001\\u001f\\u007f\""},
        {"</script><!--&", "\"\\u003c/script\\u003e\\u003c!--\\u0026\""},
        {"'/", "\"'/\""},
        {u8"张三 €𝄞", u8"\"张三 €𝄞\""},
        {u8"a\u2028b\u2029c", "\"a\\u2028b\\u2029c\""},
        // Bad bytes: each broken run becomes one U+FFFD and the text goes on.
        {"\xff", u8"\"\uFFFD\""},
        {"a\x80z", u8"\"a\uFFFDz\""},
        {"\xe5\xbc", u8"\"\uFFFD\""},  // cut short at the end
        {"\xe5\xbc"
         "a",
         u8"\"\uFFFDa\""},                                       // cut short by a letter
        {"\xc0\xaf", u8"\"\uFFFD\uFFFD\""},                      // overlong '/'
        {"\xed\xa0\x80", u8"\"\uFFFD\uFFFD\uFFFD\""},            // a surrogate
        {"\xf4\x90\x80\x80", u8"\"\uFFFD\uFFFD\uFFFD\uFFFD\""},  // above U+10FFFF
        {"\xd5\xc5\xc8\xfd", u8"\"\uFFFD\uFFFD\uFFFD\uFFFD\""},  // code page 936 text by mistake
    };
    for (const auto& c : cases)
        EXPECT_EQ(Quoted(c.text), c.json) << c.text;
}

TEST(JsonWriter, PutsCommasBetweenMembersOnly)
{
    CJsonWriter json;
    json.BeginObject();
    json.Key("a");
    json.Int(-12);
    json.Key("b");
    json.BeginObject();
    json.EndObject();
    json.Key("c");
    json.BeginObject();
    json.Key("d");
    json.Null();
    json.Key("e");
    json.Bool(false);
    json.EndObject();
    json.Key("f");
    json.Raw("{\"g\":1}");
    json.Key("h\n");
    json.String("x");
    json.EndObject();
    EXPECT_EQ(json.Text(), "{\"a\":-12,\"b\":{},\"c\":{\"d\":null,\"e\":false},\"f\":{\"g\":1},\"h\\n\":\"x\"}");
}

TEST(Base64, PadsTheLastGroup)
{
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\x89PNG\x00\xff\xfe", 7), "iVBORwD//g=="},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(Base64Encode(bytes), text) << text;
}

KxCardSnapshot SampleCard()
{
    KxCardSnapshot card;
    card.name = u8"张三";
    card.sex = u8"男";
    card.nation = u8"汉";
    card.birthDate = "19491231";
    card.address = u8"北京市朝阳区某某路1号";
    card.issuer = u8"北京市公安局朝阳分局";
    card.idNumber = "11010519491231002X";
    card.validFrom = "20100101";
    card.validTo = "20300101";
    card.nSequence = 7;
    card.readTime = "2026-12-18T09:30:00";
    return card;
}

const KxLocalDate kToday{2026, 12, 18};

TEST(CardJson, TheWholeCard)
{
    EXPECT_EQ(CardJson(SampleCard(), "run-1", kToday, false, false),
              u8"{\"name\":\"张三\",\"sex\":\"男\",\"nation\":\"汉\",\"birth_date\":\"1949-12-31\","
              u8"\"address\":\"北京市朝阳区某某路1号\",\"issuer\":\"北京市公安局朝阳分局\","
              u8"\"id_number\":\"11010519491231002X\",\"valid_from\":\"2010-01-01\",\"valid_to\":\"2030-01-01\","
              u8"\"long_term\":false,\"sequence\":7,\"run_id\":\"run-1\",\"read_time\":\"2026-12-18T09:30:00\","
              u8"\"checks\":{\"id_check_digit_valid\":true,\"expired\":false,\"age\":76,\"under_18\":false}}");
}

TEST(CardJson, AnEventSaysItIsACard)
{
    const std::string json = CardJson(SampleCard(), "r", kToday, false, true);
    EXPECT_EQ(json.rfind("{\"type\":\"card\",\"name\":", 0), 0u) << json;
}

// A holder's text is whatever the card holds; it stays inside its string.
TEST(CardJson, HolderTextsAreEscaped)
{
    KxCardSnapshot card = SampleCard();
    card.name = "A\"B\\C";
    card.address = "line\nnext\t\x01<b>";
    card.issuer = "\xb1\xb1";  // not UTF-8
    const std::string json = CardJson(card, "r\"", kToday, false, false);
    EXPECT_NE(json.find(R"("name":"A\"B\\C")"), std::string::npos) << json;
    EXPECT_NE(json.find(R"("address":"line\nnext\t\u0001\u003cb\u003e")"), std::string::npos) << json;
    EXPECT_NE(json.find(u8"\"issuer\":\"\uFFFD\uFFFD\""), std::string::npos) << json;
    EXPECT_NE(json.find(R"("run_id":"r\"")"), std::string::npos) << json;
}

TEST(CardJson, DatesAreIsoOrNullAndLongTermIsAFlag)
{
    const struct
    {
        std::string birth, from, to;
        std::vector<const char*> fragments;
    } cases[] = {
        {"19491231",
         "20100101",
         u8"长期",
         {R"("birth_date":"1949-12-31",)", R"("valid_to":null,"long_term":true,)", R"("expired":false,)"}},
        {"1949123",
         "2010-01-01",
         "20300230",
         {R"("birth_date":null,)", R"("valid_from":null,"valid_to":null,"long_term":false,)",
          R"("expired":null,"age":null,"under_18":null})"}},
        {"20100101", "20200101", "20261217", {R"("expired":true,"age":16,"under_18":true})"}},
    };
    for (const auto& c : cases)
    {
        KxCardSnapshot card = SampleCard();
        card.birthDate = c.birth;
        card.validFrom = c.from;
        card.validTo = c.to;
        const std::string json = CardJson(card, "r", kToday, false, false);
        for (const char* fragment : c.fragments)
            EXPECT_NE(json.find(fragment), std::string::npos) << json << "\nlacks " << fragment;
    }
}

bool EndsWith(const std::string& text, std::string_view end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Asked for, the photo is there, null when the card had none; not asked
// for, there is no such key.
TEST(CardJson, ThePhotoOnlyWhenAskedFor)
{
    KxCardSnapshot card = SampleCard();
    EXPECT_TRUE(EndsWith(CardJson(card, "r", kToday, true, false), R"("under_18":false},"photo":null})"));
    card.photoPng = std::string("\x89PNG\r\n\x1a\n", 8);
    EXPECT_TRUE(EndsWith(CardJson(card, "r", kToday, true, false), R"("under_18":false},"photo":"iVBORw0KGgo="})"));
    EXPECT_EQ(CardJson(card, "r", kToday, false, false).find("photo"), std::string::npos);
}

TEST(CardJson, ABadCheckCharacterIsReported)
{
    KxCardSnapshot card = SampleCard();
    card.idNumber = "110105194912310021";
    EXPECT_NE(CardJson(card, "r", kToday, false, false).find(R"("id_check_digit_valid":false)"), std::string::npos);
}

TEST(CardJson, StatusEventsAndErrors)
{
    KxStatusFacts facts;
    facts.version = "1.0.0.1";
    EXPECT_EQ(StatusJson(facts), R"({"program":"Karovex","version":"1.0.0.1","reader":"unknown",)"
                                 R"("card_available":false,"handover":"ok"})");
    facts.reader = KxReaderState::Connected;
    facts.bCardAvailable = true;
    facts.handoverProblem = "audit-unavailable";
    EXPECT_EQ(StatusJson(facts), R"({"program":"Karovex","version":"1.0.0.1","reader":"connected",)"
                                 R"("card_available":true,"handover":"audit-unavailable"})");
    EXPECT_EQ(ReaderEventJson(KxReaderState::NotConnected, false),
              R"({"type":"reader","reader":"not-connected","card_available":false})");
    EXPECT_EQ(ErrorJson("not-found"), R"({"error":"not-found"})");
}

}  // namespace
