#include "bridge/origin.h"

#include <array>
#include <cstdint>

namespace
{

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string LowerAscii(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = Lower(c);
    return out;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

int HexValue(char c)
{
    if (IsDigit(c))
        return c - '0';
    c = Lower(c);
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// A decimal number of at most nMaxDigits digits; -1 otherwise.
long Decimal(std::string_view text, std::size_t nMaxDigits)
{
    if (text.empty() || text.size() > nMaxDigits)
        return -1;
    long n = 0;
    for (char c : text)
    {
        if (!IsDigit(c))
            return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

// Four decimal parts of 0..255 without leading zeros: a browser reads
// "010" as octal and "127.1" as 127.0.0.1, so anything but the plain form
// would not be sent back as typed.
bool IsPlainIpv4(std::string_view host)
{
    int parts = 0;
    for (std::size_t start = 0;; ++parts)
    {
        const std::size_t dot = host.find('.', start);
        const std::string_view part = host.substr(start, dot == std::string_view::npos ? dot : dot - start);
        const long value = Decimal(part, 3);
        if (value < 0 || value > 255 || (part.size() > 1 && part[0] == '0'))
            return false;
        if (dot == std::string_view::npos)
            return parts == 3;
        start = dot + 1;
    }
}

// The eight pieces of an IPv6 address, hex pieces only (an address typed
// with a dotted IPv4 tail is refused: the operator can type what the
// browser sends).
std::optional<std::array<std::uint16_t, 8>> ParseIpv6(std::string_view text)
{
    std::array<std::uint16_t, 8> pieces{};
    int count = 0, compress = -1;
    std::size_t i = 0;
    if (text.substr(0, 2) == "::")
    {
        compress = 0;
        i = 2;
    }
    else if (!text.empty() && text[0] == ':')
        return std::nullopt;
    while (i < text.size())
    {
        if (count == 8)
            return std::nullopt;
        unsigned value = 0;
        std::size_t digits = 0;
        for (; i < text.size() && digits < 5 && HexValue(text[i]) >= 0; ++i, ++digits)
            value = value * 16 + static_cast<unsigned>(HexValue(text[i]));
        if (digits == 0 || digits > 4)
            return std::nullopt;
        pieces[count++] = static_cast<std::uint16_t>(value);
        if (i == text.size())
            break;
        if (text[i] != ':' || ++i == text.size())
            return std::nullopt;
        if (text[i] == ':')
        {
            if (compress >= 0)
                return std::nullopt;
            compress = count;
            ++i;
        }
    }
    if (compress >= 0)
    {
        if (count == 8)
            return std::nullopt;
        // Moves the pieces after "::" to the end; zeros fill the gap.
        for (int k = count - 1; k >= compress; --k)
        {
            pieces[8 - count + k] = pieces[k];
            pieces[k] = 0;
        }
    }
    else if (count != 8)
        return std::nullopt;
    return pieces;
}

// As the URL Standard serialises it: lower-case hex without leading zeros,
// the first longest run of two or more zero pieces as "::".
std::string FormatIpv6(const std::array<std::uint16_t, 8>& pieces)
{
    int bestStart = -1, bestLength = 1;
    for (int i = 0; i < 8;)
    {
        int j = i;
        while (j < 8 && pieces[j] == 0)
            ++j;
        if (j - i > bestLength)
        {
            bestStart = i;
            bestLength = j - i;
        }
        i = j == i ? i + 1 : j;
    }
    constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < 8; ++i)
    {
        if (i == bestStart)
        {
            out += i == 0 ? "::" : ":";
            i += bestLength - 1;
            continue;
        }
        bool bDigits = false;
        for (int shift = 12; shift >= 0; shift -= 4)
        {
            const int digit = (pieces[i] >> shift) & 0xF;
            if (digit != 0 || bDigits || shift == 0)
            {
                out += kHex[digit];
                bDigits = true;
            }
        }
        if (i < 7)
            out += ':';
    }
    return out;
}

// Letters, digits, '-' and '_' in dot-separated labels of 1 to 63
// characters. A name whose last label is a number must be an IPv4 address.
std::optional<std::string> NormaliseName(std::string_view host)
{
    if (host.empty() || host.size() > 253)
        return std::nullopt;
    std::size_t labelStart = 0;
    for (std::size_t i = 0; i <= host.size(); ++i)
    {
        if (i == host.size() || host[i] == '.')
        {
            if (i == labelStart || i - labelStart > 63)
                return std::nullopt;
            labelStart = i + 1;
            continue;
        }
        const char c = Lower(host[i]);
        if (!((c >= 'a' && c <= 'z') || IsDigit(c) || c == '-' || c == '_'))
            return std::nullopt;
    }
    const std::string name = LowerAscii(host);
    const std::string_view last = std::string_view(name).substr(name.rfind('.') + 1);
    const bool bNumeric = last.find_first_not_of("0123456789") == std::string_view::npos || last.substr(0, 2) == "0x";
    if (bNumeric && !IsPlainIpv4(name))
        return std::nullopt;
    return name;
}

std::optional<std::string> NormaliseHost(std::string_view host)
{
    if (!host.empty() && host.front() == '[')
    {
        if (host.size() < 2 || host.back() != ']')
            return std::nullopt;
        const auto pieces = ParseIpv6(host.substr(1, host.size() - 2));
        if (!pieces)
            return std::nullopt;
        return "[" + FormatIpv6(*pieces) + "]";
    }
    return NormaliseName(host);
}

std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

}  // namespace

std::optional<std::string> NormaliseOrigin(std::string_view typed)
{
    typed = TrimBlanks(typed);
    const std::size_t sep = typed.find("://");
    if (sep == std::string_view::npos)
        return std::nullopt;
    const std::string scheme = LowerAscii(typed.substr(0, sep));
    if (scheme != "http" && scheme != "https")
        return std::nullopt;
    std::string_view rest = typed.substr(sep + 3);
    if (!rest.empty() && rest.back() == '/')
        rest.remove_suffix(1);
    if (rest.find_first_of("/?#@\\") != std::string_view::npos)
        return std::nullopt;

    // The port follows the last ':' outside an IPv6 address's brackets.
    std::string_view host = rest, port;
    const std::size_t colon = rest.rfind(':');
    const std::size_t bracket = rest.rfind(']');
    const bool bPort = colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket);
    if (bPort)
    {
        host = rest.substr(0, colon);
        port = rest.substr(colon + 1);
    }
    const std::optional<std::string> normalHost = NormaliseHost(host);
    if (!normalHost)
        return std::nullopt;
    std::string origin = scheme + "://" + *normalHost;
    if (bPort)
    {
        // Leading zeros are read as a browser reads them: ":0080" is port 80.
        while (port.size() > 1 && port.front() == '0')
            port.remove_prefix(1);
        const long number = Decimal(port, 5);
        if (number < 1 || number > 65535)
            return std::nullopt;
        const long defaultPort = scheme == "https" ? 443 : 80;
        if (number != defaultPort)
            origin += ":" + std::to_string(number);
    }
    return origin;
}

bool IsHttpsOrigin(std::string_view origin)
{
    return origin.substr(0, 8) == "https://";
}
