/*
 * Converts between UTF-8 and UTF-16 and writes and reads the quoted strings of the call log.
 * Decoding is strict and fails on the first bad sequence, while encoding always succeeds by
 * substituting lone surrogates. UnquoteLog reverses QuoteForLog and shares AppendUtf8 with the
 * UTF-16 conversion. No state is kept between calls.
 */
#include "simtext.h"

namespace sim
{

namespace
{

// Length of a UTF-8 sequence from its lead byte, 0 if it cannot lead.
int SequenceLength(unsigned char c)
{
    if (c < 0x80)
        return 1;
    // 0xC0 and 0xC1 could only start overlong forms, and leads above 0xF4 only code points past
    // U+10FFFF, so both fall through to 0, as do continuation bytes.
    if (c >= 0xC2 && c <= 0xDF)
        return 2;
    if (c >= 0xE0 && c <= 0xEF)
        return 3;
    if (c >= 0xF0 && c <= 0xF4)
        return 4;
    return 0;
}

// Puts six bits in each continuation byte and the rest in the lead. U+59D3 takes three bytes: E5
// A7 93.
void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80)
    {
        out += static_cast<char>(cp);
    }
    else if (cp < 0x800)
    {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    else if (cp < 0x10000)
    {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

bool Utf8ToUtf16(std::string_view in, std::u16string& out)
{
    // Smallest code point allowed for each sequence length, indexed by n. E0 80 80 has a valid
    // lead but decodes to 0, below 0x800, and is refused as overlong.
    static const char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    out.clear();
    for (size_t i = 0; i < in.size();)
    {
        const auto lead = static_cast<unsigned char>(in[i]);
        const int n = SequenceLength(lead);
        // Tested before the continuation bytes are read, so the inner loop stays inside the input.
        // On failure, out keeps what was converted so far.
        if (n == 0 || i + n > in.size())
            return false;
        // The mask strips the length bits of the lead: for n = 3 it is 0x7F >> 3 = 0x0F.
        char32_t cp = n == 1 ? lead : lead & (0x7F >> n);
        for (int k = 1; k < n; ++k)
        {
            const auto c = static_cast<unsigned char>(in[i + k]);
            if ((c & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        if (cp >= 0x10000)
        {
            // U+1F600 less 0x10000 is 0xF600; its upper ten bits give D83D and its lower ten DE00.
            out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        }
        else
        {
            out += static_cast<char16_t>(cp);
        }
        i += n;
    }
    return true;
}

std::string Utf16ToUtf8(std::u16string_view in)
{
    std::string out;
    for (size_t i = 0; i < in.size(); ++i)
    {
        char32_t cp = in[i];
        const bool high = cp >= 0xD800 && cp <= 0xDBFF;
        if (high && i + 1 < in.size() && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF)
        {
            // The increment consumes the low surrogate here, so the loop goes on after the pair.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (in[++i] - 0xDC00);
        }
        else if (cp >= 0xD800 && cp <= 0xDFFF)
        {
            cp = 0xFFFD;
        }
        AppendUtf8(out, cp);
    }
    return out;
}

std::string QuoteForLog(std::string_view utf8)
{
    static const char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    for (const char ch : utf8)
    {
        // Unsigned, so that UTF-8 bytes from 0x80 up do not compare as negative and get escaped as
        // control characters.
        const auto c = static_cast<unsigned char>(ch);
        switch (c)
        {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20 || c == 0x7F)
            {
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 15];
            }
            else
            {
                out += ch;
            }
        }
    }
    return out + "\"";
}

bool UnquoteLog(std::string_view in, std::string& out, size_t& used)
{
    out.clear();
    if (in.empty() || in[0] != '"')
        return false;
    for (size_t i = 1; i < in.size(); ++i)
    {
        const char c = in[i];
        if (c == '"')
        {
            // Counts both quotes: for "ab" followed by more text, used is 4. It is set only on
            // success.
            used = i + 1;
            return true;
        }
        if (c != '\\')
        {
            out += c;
            continue;
        }
        if (++i >= in.size())
            return false;
        switch (in[i])
        {
        case '"':
            out += '"';
            break;
        case '\\':
            out += '\\';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'u': {
            if (i + 4 >= in.size())
                return false;
            const std::string hex(in.substr(i + 1, 4));
            // Checked first because stoul would also accept a sign, leading spaces or a 0x prefix,
            // and throws when it finds no digits.
            if (hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
                return false;
            AppendUtf8(out, static_cast<char32_t>(std::stoul(hex, nullptr, 16)));
            i += 4;
            break;
        }
        default:
            return false;
        }
    }
    // The input ended before a closing quote.
    return false;
}

}  // namespace sim
