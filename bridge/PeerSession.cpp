#include "bridge/PeerSession.h"

#include <windows.h>
#include <winsock2.h>

#include <iphlpapi.h>

#include <vector>

namespace
{
// The program at the client's end of the connection, from the table of
// connections with their owners; 0 when it is not there.
DWORD PeerPid(int nPeerPort, int nOurPort)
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
        return 0;
    const auto* pTable = reinterpret_cast<const MIB_TCPTABLE_OWNER_PID*>(table.data());
    for (DWORD i = 0; i < pTable->dwNumEntries; ++i)
    {
        const MIB_TCPROW_OWNER_PID& row = pTable->table[i];
        if (ntohs(static_cast<u_short>(row.dwLocalPort)) == nPeerPort &&
            ntohs(static_cast<u_short>(row.dwRemotePort)) == nOurPort)
            return row.dwOwningPid;
    }
    return 0;
}
}  // namespace

// A client found whose session cannot be read counts as another's: a
// standard user may not ask about another user's programs, which is the
// very case this is for.
bool PeerInOtherSession(int nPeerPort, int nOurPort)
{
    const DWORD dwPid = PeerPid(nPeerPort, nOurPort);
    if (!dwPid)
        return false;
    DWORD dwTheirs = 0, dwOurs = 0;
    if (!::ProcessIdToSessionId(::GetCurrentProcessId(), &dwOurs))
        return false;
    return !::ProcessIdToSessionId(dwPid, &dwTheirs) || dwTheirs != dwOurs;
}
