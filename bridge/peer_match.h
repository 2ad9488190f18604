// Who holds the client's end of a loopback connection, read from a table
// of TCP connections: Windows' table of connections with their owning
// programs, or Linux's /proc/net/tcp with their owning users (under Wine).
// Plain logic: the table is given, nothing is asked of the system here.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

struct KxTcpEnd
{
    std::uint32_t nAddr = 0;  // IPv4, host order: 127.0.0.1 is 0x7F000001
    std::uint16_t nPort = 0;
};

bool operator==(const KxTcpEnd& a, const KxTcpEnd& b);

struct KxTcpRow
{
    KxTcpEnd local;
    KxTcpEnd remote;
    bool bEnded = false;       // TIME_WAIT or closed: a connection that was
    bool bOwnerKnown = false;  // Windows: a program's id (not 0); Linux: a socket still open
    std::uint32_t nOwner = 0;  // the program's id (Windows) or the user's (Linux)
};

// The owner of the connection whose end at `local` speaks to `remote`: the
// open rows with exactly these two ends, all of one known owner. None when
// no open row has them, when one's owner is not known, or when they differ.
std::optional<std::uint32_t> ConnectionOwner(const std::vector<KxTcpRow>& rows, const KxTcpEnd& local,
                                             const KxTcpEnd& remote);

// Both ends of the connection between a client and the bridge belong to
// one owner (under Wine: the client's Linux user is ours, since the
// bridge's end is held by Wine's server, which runs as our user).
bool SameOwnerAtBothEnds(const std::vector<KxTcpRow>& rows, const KxTcpEnd& client, const KxTcpEnd& bridge);

// The rows of Linux's /proc/net/tcp, the user as owner. False, with no
// rows, for a text not in that form: a table read in part names no one.
bool ParseProcNetTcp(std::string_view text, std::vector<KxTcpRow>& rows);

// A dotted IPv4 address ("127.0.0.1", as civetweb gives the client's) and
// a port; none for anything else.
std::optional<KxTcpEnd> ParseIpv4End(std::string_view addr, int nPort);
