#include "bridge/card_json.h"

#include "bridge/base64.h"
#include "bridge/json_writer.h"

#include <optional>
#include <type_traits>

namespace
{

// A card date as "YYYY-MM-DD", or null: the card's own text is never put in
// a date field, so a reader of the JSON parses every date the same way.
void DateValue(CJsonWriter& json, std::string_view key, std::string_view cardDate)
{
    json.Key(key);
    if (const std::optional<KxLocalDate> date = ParseCardDate(cardDate))
        json.String(FormatIsoDate(*date));
    else
        json.Null();
}

template <typename T>
void OptionalValue(CJsonWriter& json, std::string_view key, const std::optional<T>& value)
{
    json.Key(key);
    if (!value)
        json.Null();
    else if constexpr (std::is_same_v<T, bool>)
        json.Bool(*value);
    else
        json.Int(*value);
}

void Checks(CJsonWriter& json, const KxCardSnapshot& card, const KxLocalDate& today)
{
    json.Key("checks");
    json.BeginObject();
    json.Key("id_check_digit_valid");
    json.Bool(IdCheckDigitValid(card.idNumber));
    OptionalValue(json, "expired", CardExpired(card.validTo, today));
    OptionalValue(json, "age", AgeInYears(card.birthDate, today));
    OptionalValue(json, "under_18", IsUnder18(card.birthDate, today));
    json.EndObject();
}

void TextValue(CJsonWriter& json, std::string_view key, std::string_view text)
{
    json.Key(key);
    json.String(text);
}

}  // namespace

const char* ReaderStateName(KxReaderState state)
{
    switch (state)
    {
    case KxReaderState::Connected:
        return "connected";
    case KxReaderState::NotConnected:
        return "not-connected";
    case KxReaderState::Unknown:
        break;
    }
    return "unknown";
}

std::string CardJson(const KxCardSnapshot& card, std::string_view runId, const KxLocalDate& today, bool bPhoto,
                     bool bEvent)
{
    CJsonWriter json;
    json.BeginObject();
    if (bEvent)
        TextValue(json, "type", "card");
    TextValue(json, "name", card.name);
    TextValue(json, "sex", card.sex);
    TextValue(json, "nation", card.nation);
    DateValue(json, "birth_date", card.birthDate);
    TextValue(json, "address", card.address);
    TextValue(json, "issuer", card.issuer);
    TextValue(json, "id_number", card.idNumber);
    DateValue(json, "valid_from", card.validFrom);
    DateValue(json, "valid_to", card.validTo);
    json.Key("long_term");
    json.Bool(card.validTo == kLongTermUtf8);
    json.Key("sequence");
    json.Int(static_cast<std::int64_t>(card.nSequence));
    TextValue(json, "run_id", runId);
    TextValue(json, "read_time", card.readTime);
    Checks(json, card, today);
    if (bPhoto)
    {
        json.Key("photo");
        if (card.photoPng.empty())
            json.Null();
        else
            json.String(Base64Encode(card.photoPng));
    }
    json.EndObject();
    return json.Text();
}

std::string StatusJson(const KxStatusFacts& facts)
{
    CJsonWriter json;
    json.BeginObject();
    TextValue(json, "program", "Karovex");
    TextValue(json, "version", facts.version);
    TextValue(json, "reader", ReaderStateName(facts.reader));
    json.Key("card_available");
    json.Bool(facts.bCardAvailable);
    TextValue(json, "handover", facts.handoverProblem.empty() ? std::string_view("ok") : facts.handoverProblem);
    json.EndObject();
    return json.Text();
}

std::string ReaderEventJson(KxReaderState reader, bool bCardAvailable)
{
    CJsonWriter json;
    json.BeginObject();
    TextValue(json, "type", "reader");
    TextValue(json, "reader", ReaderStateName(reader));
    json.Key("card_available");
    json.Bool(bCardAvailable);
    json.EndObject();
    return json.Text();
}

std::string ErrorJson(std::string_view code)
{
    CJsonWriter json;
    json.BeginObject();
    TextValue(json, "error", code);
    json.EndObject();
    return json.Text();
}
