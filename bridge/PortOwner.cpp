#include "bridge/PortOwner.h"

#include <winsock2.h>
#include <windows.h>

#include <iphlpapi.h>

#include <vector>

namespace
{
DWORD ListenerPid(int nPort)
{
    std::vector<unsigned char> table;
    DWORD cb = 0;
    DWORD rc = ERROR_INSUFFICIENT_BUFFER;
    for (int nTry = 0; nTry < 3 && rc == ERROR_INSUFFICIENT_BUFFER; ++nTry)
    {
        table.resize(cb ? cb : 4096);
        cb = static_cast<DWORD>(table.size());
        rc = ::GetExtendedTcpTable(table.data(), &cb, FALSE, AF_INET, TCP_TABLE_OWNER_PID_LISTENER, 0);
    }
    if (rc != NO_ERROR)
        return 0;
    const auto* pTable = reinterpret_cast<const MIB_TCPTABLE_OWNER_PID*>(table.data());
    for (DWORD i = 0; i < pTable->dwNumEntries; ++i)
    {
        const MIB_TCPROW_OWNER_PID& row = pTable->table[i];
        if (ntohs(static_cast<u_short>(row.dwLocalPort)) == nPort)
            return row.dwOwningPid;
    }
    return 0;
}
}  // namespace

std::wstring PortOwnerName(int nPort)
{
    const DWORD dwPid = ListenerPid(nPort);
    if (!dwPid)
        return {};
    const HANDLE hProcess = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, dwPid);
    if (!hProcess)
        return {};
    wchar_t szPath[MAX_PATH];
    DWORD cch = MAX_PATH;
    std::wstring strName;
    if (::QueryFullProcessImageNameW(hProcess, 0, szPath, &cch))
    {
        strName = szPath;
        strName = strName.substr(strName.find_last_of(L"\\/") + 1);
    }
    ::CloseHandle(hProcess);
    return strName;
}
