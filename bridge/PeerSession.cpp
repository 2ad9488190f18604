#include "bridge/PeerSession.h"

#include <windows.h>
#include <winsock2.h>

#include <iphlpapi.h>

#include <memory>
#include <string>
#include <vector>

#include "bridge/peer_match.h"

namespace
{
// Windows' table of IPv4 connections with their owning programs.
bool ReadWindowsTable(std::vector<KxTcpRow>& rows)
{
    std::vector<unsigned char> table;
    DWORD cb = 0;
    DWORD rc = ERROR_INSUFFICIENT_BUFFER;
    for (int nTry = 0; nTry < 3 && rc == ERROR_INSUFFICIENT_BUFFER; ++nTry)
    {
        table.resize(cb ? cb : 16384);
        cb = static_cast<DWORD>(table.size());
        rc = ::GetExtendedTcpTable(table.data(), &cb, FALSE, AF_INET, TCP_TABLE_OWNER_PID_CONNECTIONS, 0);
    }
    if (rc != NO_ERROR)
        return false;
    const auto* pTable = reinterpret_cast<const MIB_TCPTABLE_OWNER_PID*>(table.data());
    rows.clear();
    for (DWORD i = 0; i < pTable->dwNumEntries; ++i)
    {
        const MIB_TCPROW_OWNER_PID& entry = pTable->table[i];
        KxTcpRow row;
        row.local = {ntohl(entry.dwLocalAddr), ntohs(static_cast<u_short>(entry.dwLocalPort))};
        row.remote = {ntohl(entry.dwRemoteAddr), ntohs(static_cast<u_short>(entry.dwRemotePort))};
        row.bEnded = entry.dwState == MIB_TCP_STATE_TIME_WAIT || entry.dwState == MIB_TCP_STATE_CLOSED ||
                     entry.dwState == MIB_TCP_STATE_DELETE_TCB;
        row.bOwnerKnown = entry.dwOwningPid != 0;
        row.nOwner = entry.dwOwningPid;
        rows.push_back(row);
    }
    return true;
}

// Wine's ntdll exports wine_get_version; Windows' does not (WineHQ's own
// way to tell). Nothing outside this process decides it: another user of
// a Windows machine cannot add an export to our ntdll.
bool UnderWine()
{
    static const bool s_bWine = ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    return s_bWine;
}

struct KxHandleCloser
{
    void operator()(HANDLE h) const { ::CloseHandle(h); }
};
using KxFileHandle = std::unique_ptr<void, KxHandleCloser>;

// Linux's table of connections with their owning users, read through
// Wine's path to the Unix file system (no drive letter needed).
bool ReadUnixTable(std::vector<KxTcpRow>& rows)
{
    const HANDLE hFile =
        ::CreateFileW(L"\\\\?\\unix\\proc\\net\\tcp", GENERIC_READ,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return false;
    const KxFileHandle file(hFile);
    // The kernel writes it as it is read, some 150 bytes a connection.
    const std::size_t cbLimit = 64u << 20;
    std::string text;
    char chunk[65536];
    for (;;)
    {
        DWORD cbRead = 0;
        if (!::ReadFile(file.get(), chunk, sizeof chunk, &cbRead, nullptr) || text.size() + cbRead > cbLimit)
            return false;
        if (!cbRead)
            return ParseProcNetTcp(text, rows);
        text.append(chunk, cbRead);
    }
}

bool ProgramInOurSession(DWORD dwPid)
{
    DWORD dwTheirs = 0, dwOurs = 0;
    return ::ProcessIdToSessionId(::GetCurrentProcessId(), &dwOurs) && ::ProcessIdToSessionId(dwPid, &dwTheirs) &&
           dwTheirs == dwOurs;
}
}  // namespace

// Deny unless known: a row not found, a program not named (PID 0: a
// connection in TIME_WAIT, or one Windows will not name), a table that
// cannot be read, or a session that cannot be read (a standard user may
// not ask about another user's programs, the very case this is for) all
// count as another session's.
bool PeerInOurSession(const char* pszClientAddr, int nClientPort, int nBridgePort)
{
    const std::optional<KxTcpEnd> client = ParseIpv4End(pszClientAddr ? pszClientAddr : "", nClientPort);
    const std::optional<KxTcpEnd> bridge = ParseIpv4End("127.0.0.1", nBridgePort);
    if (!client || !bridge)
        return false;
    std::vector<KxTcpRow> rows;
    // Wine's table names only its own programs (a Linux browser's end has
    // PID 0) and has a single session; Linux's names the user of each end.
    if (UnderWine())
        return ReadUnixTable(rows) && SameOwnerAtBothEnds(rows, *client, *bridge);
    if (!ReadWindowsTable(rows))
        return false;
    const std::optional<std::uint32_t> pid = ConnectionOwner(rows, *client, *bridge);
    return pid && ProgramInOurSession(*pid);
}
