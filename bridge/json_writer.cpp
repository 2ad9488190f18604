#include "bridge/json_writer.h"

namespace
{

constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

void AppendUnicodeEscape(std::string& out, unsigned nCode)
{
    constexpr char kHex[] = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += kHex[(nCode >> shift) & 0xF];
}

bool IsContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence at text[i] (its code point in
// nCode), or 0 and in nBad how many bytes form the longest start of one that
// went wrong (at least 1): each such run becomes one U+FFFD.
std::size_t Decode(std::string_view text, std::size_t i, unsigned& nCode, std::size_t& nBad)
{
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    unsigned lower = 0x80, upper = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        lower = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong form
        upper = lead == 0xED ? 0x9F : 0xBF;  // no surrogate
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        lower = lead == 0xF0 ? 0x90 : 0x80;  // no overlong form
        upper = lead == 0xF4 ? 0x8F : 0xBF;  // nothing above U+10FFFF
    }
    nBad = 1;
    if (length == 0)
        return 0;
    nCode = lead & (0xFF >> (length + 1));
    for (std::size_t k = 1; k < length; ++k)
    {
        if (i + k >= text.size())
            return 0;
        const auto c = static_cast<unsigned char>(text[i + k]);
        if (k == 1 ? (c < lower || c > upper) : !IsContinuation(c))
            return 0;
        nCode = (nCode << 6) | (c & 0x3F);
        nBad = k + 1;
    }
    return length;
}

// A byte below 0x80: the short escapes JSON has, \u for every other control
// character, and \u for the characters that could end a script or an HTML
// element around the text.
void AppendAscii(std::string& out, char c)
{
    switch (c)
    {
    case '"':
        out += "\\\"";
        return;
    case '\\':
        out += "\\\\";
        return;
    case '\b':
        out += "\\b";
        return;
    case '\f':
        out += "\\f";
        return;
    case '\n':
        out += "\\n";
        return;
    case '\r':
        out += "\\r";
        return;
    case '\t':
        out += "\\t";
        return;
    case '<':
    case '>':
    case '&':
    case 0x7F:
        AppendUnicodeEscape(out, static_cast<unsigned char>(c));
        return;
    default:
        if (static_cast<unsigned char>(c) < 0x20)
            AppendUnicodeEscape(out, static_cast<unsigned char>(c));
        else
            out += c;
    }
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text)
{
    out += '"';
    for (std::size_t i = 0; i < text.size();)
    {
        if (static_cast<unsigned char>(text[i]) < 0x80)
        {
            AppendAscii(out, text[i++]);
            continue;
        }
        unsigned code = 0;
        std::size_t bad = 1;
        const std::size_t length = Decode(text, i, code, bad);
        if (length == 0)
        {
            out += kReplacement;
            i += bad;
        }
        else
        {
            // JavaScript source before ES2019 ends a line at these two.
            if (code == 0x2028 || code == 0x2029)
                AppendUnicodeEscape(out, code);
            else
                out.append(text.substr(i, length));
            i += length;
        }
    }
    out += '"';
}

void CJsonWriter::Separate()
{
    if (m_bAfterKey)
        m_bAfterKey = false;
    else if (!m_bFirst)
        m_strOut += ',';
    m_bFirst = false;
}

void CJsonWriter::BeginObject()
{
    Separate();
    m_strOut += '{';
    m_bFirst = true;
}

void CJsonWriter::EndObject()
{
    m_strOut += '}';
    m_bFirst = false;
}

void CJsonWriter::Key(std::string_view key)
{
    Separate();
    AppendJsonString(m_strOut, key);
    m_strOut += ':';
    m_bAfterKey = true;
}

void CJsonWriter::String(std::string_view text)
{
    Separate();
    AppendJsonString(m_strOut, text);
}

void CJsonWriter::Int(std::int64_t nValue)
{
    Separate();
    m_strOut += std::to_string(nValue);
}

void CJsonWriter::Bool(bool bValue)
{
    Separate();
    m_strOut += bValue ? "true" : "false";
}

void CJsonWriter::Null()
{
    Separate();
    m_strOut += "null";
}

void CJsonWriter::Raw(std::string_view json)
{
    Separate();
    m_strOut.append(json);
}
