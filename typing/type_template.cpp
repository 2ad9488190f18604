#include "typing/type_template.h"

#include <cstdint>
#include <optional>

const char* const kTypeTemplates[kTypeTemplateCount] = {
    u8"{身份证号}",
    u8"{姓名}{Tab}{身份证号}",
    u8"{姓名}{Tab}{性别}{Tab}{出生日期}{Tab}{身份证号}{Tab}{住址}",
};

namespace
{

constexpr char32_t kReplacement = 0xFFFD;

// The code point at text[i], and how many bytes it took; a malformed or
// overlong sequence, a surrogate or a value past U+10FFFF is one byte of
// kReplacement.
char32_t DecodeAt(std::string_view text, std::size_t i, std::size_t& nBytes)
{
    const auto lead = static_cast<std::uint8_t>(text[i]);
    nBytes = 1;
    if (lead < 0x80)
        return lead;
    const std::size_t nTrail = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    if (nTrail == 0 || lead > 0xF4 || i + nTrail >= text.size())
        return kReplacement;
    char32_t c = lead & (0x3F >> nTrail);
    for (std::size_t k = 1; k <= nTrail; ++k)
    {
        const auto trail = static_cast<std::uint8_t>(text[i + k]);
        if ((trail & 0xC0) != 0x80)
            return kReplacement;
        c = (c << 6) | (trail & 0x3F);
    }
    constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (c < kLeast[nTrail] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return kReplacement;
    nBytes = 1 + nTrail;
    return c;
}

bool IsControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

void AppendUtf16(std::u16string& out, char32_t c)
{
    if (c < 0x10000)
    {
        out += static_cast<char16_t>(c);
        return;
    }
    c -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (c >> 10));
    out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
}

std::string TypedBirthDate(const std::string& raw)
{
    if (raw.size() != 8 || raw.find_first_not_of("0123456789") != std::string::npos)
        return raw;
    return raw.substr(0, 4) + "-" + raw.substr(4, 2) + "-" + raw.substr(6, 2);
}

// The fields typed as the window shows them; the birth date is formatted.
constexpr struct
{
    const char* pszName;
    std::string KxTypedCard::*pText;
} kShownFields[] = {
    {u8"姓名", &KxTypedCard::name},    {u8"性别", &KxTypedCard::sex},          {u8"民族", &KxTypedCard::nation},
    {u8"住址", &KxTypedCard::address}, {u8"身份证号", &KxTypedCard::idNumber}, {u8"签发机关", &KxTypedCard::issuer},
};

// The text of a field named in braces; none for a name we do not know.
std::optional<std::string> FieldText(std::string_view name, const KxTypedCard& card)
{
    if (name == u8"出生日期")
        return TypedBirthDate(card.birthDate);
    for (const auto& field : kShownFields)
        if (name == field.pszName)
            return card.*field.pText;
    return std::nullopt;
}

}  // namespace

std::u16string PrintableUtf16(std::string_view utf8)
{
    std::u16string out;
    for (std::size_t i = 0; i < utf8.size();)
    {
        std::size_t nBytes = 1;
        const char32_t c = DecodeAt(utf8, i, nBytes);
        if (!IsControl(c))
            AppendUtf16(out, c);
        i += nBytes;
    }
    return out;
}

bool IsTemplateText(std::string_view text)
{
    if (text.empty() || text.size() > kMaxTemplateBytes || text.front() == ' ' || text.back() == ' ')
        return false;
    for (std::size_t i = 0; i < text.size();)
    {
        std::size_t nBytes = 1;
        const char32_t c = DecodeAt(text, i, nBytes);
        if (c == kReplacement || IsControl(c))
            return false;
        i += nBytes;
    }
    return true;
}

std::u16string ExpandTemplate(std::string_view tmpl, const KxTypedCard& card)
{
    std::u16string keys;
    while (!tmpl.empty())
    {
        const std::size_t open = tmpl.find('{');
        const std::size_t close = open == std::string_view::npos ? open : tmpl.find('}', open);
        if (close == std::string_view::npos)
        {
            keys += PrintableUtf16(tmpl);
            break;
        }
        keys += PrintableUtf16(tmpl.substr(0, open));
        const std::string_view name = tmpl.substr(open + 1, close - open - 1);
        if (name == "Tab")
            keys += u'\t';
        else if (const std::optional<std::string> text = FieldText(name, card))
            keys += PrintableUtf16(*text);
        else
            keys += PrintableUtf16(tmpl.substr(open, close - open + 1));  // not ours: typed as it stands
        tmpl.remove_prefix(close + 1);
    }
    return keys;
}
