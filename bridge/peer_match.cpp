#include "bridge/peer_match.h"

#include <algorithm>

bool operator==(const KxTcpEnd& a, const KxTcpEnd& b)
{
    return a.nAddr == b.nAddr && a.nPort == b.nPort;
}

// Addresses matter as much as ports: another session's program may hold
// the same port numbers on other loopback addresses (127.0.0.2 and so
// on). An ended row (TIME_WAIT) is an earlier connection of the same ends,
// never the one being served, and its owner is not known anyway.
std::optional<std::uint32_t> ConnectionOwner(const std::vector<KxTcpRow>& rows, const KxTcpEnd& local,
                                             const KxTcpEnd& remote)
{
    std::optional<std::uint32_t> owner;
    for (const KxTcpRow& row : rows)
    {
        if (row.bEnded || !(row.local == local) || !(row.remote == remote))
            continue;
        if (!row.bOwnerKnown || (owner && *owner != row.nOwner))
            return std::nullopt;
        owner = row.nOwner;
    }
    return owner;
}

bool SameOwnerAtBothEnds(const std::vector<KxTcpRow>& rows, const KxTcpEnd& client, const KxTcpEnd& bridge)
{
    const std::optional<std::uint32_t> theirs = ConnectionOwner(rows, client, bridge);
    const std::optional<std::uint32_t> ours = ConnectionOwner(rows, bridge, client);
    return theirs && ours && *theirs == *ours;
}

namespace
{
bool ParseHex(std::string_view text, std::uint32_t& nValue)
{
    if (text.empty() || text.size() > 8)
        return false;
    nValue = 0;
    for (const char c : text)
    {
        const int nDigit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (nDigit < 0)
            return false;
        nValue = nValue << 4 | static_cast<std::uint32_t>(nDigit);
    }
    return true;
}

bool ParseDecimal(std::string_view text, std::uint64_t nMax, std::uint64_t& nValue)
{
    if (text.empty() || text.size() > 20)
        return false;
    nValue = 0;
    for (const char c : text)
    {
        const auto nDigit = static_cast<std::uint64_t>(c - '0');
        if (c < '0' || c > '9' || nValue > (nMax - nDigit) / 10)
            return false;
        nValue = nValue * 10 + nDigit;
    }
    return true;
}

// "0100007F:94DF": the kernel prints the address's four bytes, in the
// order they travel, as one 32-bit number of the host (little-endian on
// every machine Wine runs Windows programs on), the port as a number.
bool ParseProcEnd(std::string_view text, KxTcpEnd& end)
{
    std::uint32_t nRaw = 0, nPort = 0;
    if (text.size() != 13 || text[8] != ':' || !ParseHex(text.substr(0, 8), nRaw) || !ParseHex(text.substr(9), nPort))
        return false;
    end.nAddr = (nRaw & 0xFF) << 24 | (nRaw >> 8 & 0xFF) << 16 | (nRaw >> 16 & 0xFF) << 8 | nRaw >> 24;
    end.nPort = static_cast<std::uint16_t>(nPort);
    return true;
}

std::vector<std::string_view> Fields(std::string_view line)
{
    std::vector<std::string_view> fields;
    std::size_t at = 0;
    while (at < line.size())
    {
        const std::size_t start = line.find_first_not_of(" \t", at);
        if (start == std::string_view::npos)
            break;
        const std::size_t stop = std::min(line.find_first_of(" \t", start), line.size());
        fields.push_back(line.substr(start, stop - start));
        at = stop;
    }
    return fields;
}

// sl local_address rem_address st tx_queue:rx_queue tr:tm->when retrnsmt uid timeout inode ...
bool ParseProcRow(std::string_view line, KxTcpRow& row)
{
    const std::vector<std::string_view> fields = Fields(line);
    std::uint32_t nState = 0;
    std::uint64_t nUid = 0, nInode = 0;
    if (fields.size() < 10 || fields[0].empty() || fields[0].back() != ':' || !ParseProcEnd(fields[1], row.local) ||
        !ParseProcEnd(fields[2], row.remote) || fields[3].size() != 2 || !ParseHex(fields[3], nState) ||
        !ParseDecimal(fields[7], UINT32_MAX, nUid) || !ParseDecimal(fields[9], UINT64_MAX, nInode))
        return false;
    row.bEnded = nState == 0x06 || nState == 0x07;  // TCP_TIME_WAIT, TCP_CLOSE
    // A socket its program has closed (still sending or in FIN_WAIT) shows
    // inode 0 and user 0 (root): no owner.
    row.bOwnerKnown = nInode != 0;
    row.nOwner = static_cast<std::uint32_t>(nUid);
    return true;
}
}  // namespace

bool ParseProcNetTcp(std::string_view text, std::vector<KxTcpRow>& rows)
{
    rows.clear();
    bool bHeader = true;
    while (!text.empty())
    {
        const std::size_t eol = text.find('\n');
        const std::string_view line = text.substr(0, eol);
        text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
        if (bHeader)
        {
            const std::vector<std::string_view> fields = Fields(line);
            if (fields.size() < 3 || fields[0] != "sl" || fields[1] != "local_address" || fields[2] != "rem_address")
                return false;
            bHeader = false;
            continue;
        }
        if (Fields(line).empty())
            continue;
        KxTcpRow row;
        if (!ParseProcRow(line, row))
        {
            rows.clear();
            return false;
        }
        rows.push_back(row);
    }
    return !bHeader;
}

std::optional<KxTcpEnd> ParseIpv4End(std::string_view addr, int nPort)
{
    if (nPort <= 0 || nPort > 65535)
        return std::nullopt;
    KxTcpEnd end;
    end.nPort = static_cast<std::uint16_t>(nPort);
    for (int nPart = 0; nPart < 4; ++nPart)
    {
        const std::size_t dot = nPart < 3 ? addr.find('.') : addr.size();
        std::uint64_t nByte = 0;
        if (dot == std::string_view::npos || dot > 3 || !ParseDecimal(addr.substr(0, dot), 255, nByte))
            return std::nullopt;
        end.nAddr = end.nAddr << 8 | static_cast<std::uint32_t>(nByte);
        addr = nPart < 3 ? addr.substr(dot + 1) : std::string_view();
    }
    return end;
}
