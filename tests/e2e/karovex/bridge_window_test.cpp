// The desk bridge as the operator meets it: switched on in the settings,
// it says in the settings window when another program holds its port (by
// that program's name), never moves to another port, and serves once the
// port is free again; while it serves, the main window's title says so.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <iphlpapi.h>

#include "karovex_run.h"

#include "core/texts.h"
#include "res/resource.h"

using namespace uidrv;

namespace
{

// A port of this test's own, held the way the bridge holds one.
class CHeldPort
{
public:
    CHeldPort()
    {
        WSADATA wsa;
        WSAStartup(MAKEWORD(2, 2), &wsa);
        m_socket = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        BOOL bExclusive = TRUE;
        setsockopt(m_socket, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&bExclusive),
                   sizeof bExclusive);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (bind(m_socket, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && listen(m_socket, 1) == 0)
        {
            int cb = sizeof addr;
            getsockname(m_socket, reinterpret_cast<sockaddr*>(&addr), &cb);
            m_nPort = ntohs(addr.sin_port);
        }
    }
    ~CHeldPort()
    {
        Release();
        WSACleanup();
    }
    void Release()
    {
        if (m_socket != INVALID_SOCKET)
            closesocket(m_socket);
        m_socket = INVALID_SOCKET;
    }
    int Port() const { return m_nPort; }

private:
    SOCKET m_socket = INVALID_SOCKET;
    int m_nPort = 0;
};

// True when something accepts a connection on 127.0.0.1:nPort.
bool Listens(int nPort)
{
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<u_short>(nPort));
    const bool bConnected = connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    closesocket(s);
    return bConnected;
}

// Whether Windows names the owner of a listening port: this test's own,
// here. Wine answers 0 for every owner.
bool TableNamesOwners(int nPort)
{
    DWORD cb = 0;
    GetExtendedTcpTable(nullptr, &cb, FALSE, AF_INET, TCP_TABLE_OWNER_PID_LISTENER, 0);
    std::vector<unsigned char> table(cb + 4096);
    cb = static_cast<DWORD>(table.size());
    if (GetExtendedTcpTable(table.data(), &cb, FALSE, AF_INET, TCP_TABLE_OWNER_PID_LISTENER, 0) != NO_ERROR)
        return false;
    const auto* pTable = reinterpret_cast<const MIB_TCPTABLE_OWNER_PID*>(table.data());
    for (DWORD i = 0; i < pTable->dwNumEntries; ++i)
        if (ntohs(static_cast<u_short>(pTable->table[i].dwLocalPort)) == nPort)
            return pTable->table[i].dwOwningPid == GetCurrentProcessId();
    return false;
}

}  // namespace

class BridgeWindowRun : public KarovexRun
{
protected:
    // The bridge switched on at nPort, in a settings folder of the test's own.
    void SwitchOnAt(int nPort)
    {
        const std::string dir = m_folder.File("settings");
        CreateDirectoryA(dir.c_str(), nullptr);
        e2e::WriteTextFile(dir + "\\settings.ini", "bridge=on\r\nport=" + std::to_string(nPort) + "\r\n");
        m_env.push_back({"KX_SETTINGS_DIR", dir});
    }
};

TEST_F(BridgeWindowRun, APortHeldElsewhereIsNamedAndTheBridgeServesOnceItIsFree)
{
    CHeldPort held;
    ASSERT_NE(held.Port(), 0);
    SwitchOnAt(held.Port());
    ASSERT_TRUE(Start(CScenario().Poll("-2 repeat")));

    const HWND hwndSettings = OpenSettings();
    ASSERT_NE(hwndSettings, nullptr);
    // After the bridge's retries (a few seconds): the port, the holder by
    // name (this test program) where Windows tells it, and no other port
    // taken instead.
    const std::string taken = TableNamesOwners(held.Port()) ? "已被 e2e_tests.exe 占用" : "已被其他程序占用";
    std::string status;
    EXPECT_TRUE(WaitUntil(
        [&] {
            status = ControlText(hwndSettings, IDC_BRG_STATUS).value_or("");
            return status.find(taken) != std::string::npos;
        },
        kWaitMs))
        << status;
    EXPECT_NE(status.find(std::to_string(held.Port())), std::string::npos) << status;
    EXPECT_NE(WindowText(m_hwndMain).value_or(""), kTxtTitleBridgeOn);

    // The port free again: 确定 applies the same settings and the bridge
    // listens where it was told to; the title says so.
    held.Release();
    ASSERT_TRUE(SendClick(GetDlgItem(hwndSettings, IDOK), kWaitMs));
    EXPECT_TRUE(WaitUntil([&] { return Listens(held.Port()); }, kWaitMs));
    EXPECT_TRUE(WaitUntil([&] { return WindowText(m_hwndMain).value_or("") == kTxtTitleBridgeOn; }, kWaitMs));
}

// A settings file that is not one (damaged, or written by hand wrongly)
// switches nothing on: it is kept beside under another name, and the
// program goes on with the defaults, the bridge off, and a file of its own.
TEST_F(BridgeWindowRun, ABrokenSettingsFileIsSetAsideAndTheBridgeStaysOff)
{
    CHeldPort probe;  // a free port: taken for a moment, then given back
    const int nPort = probe.Port();
    probe.Release();
    const std::string dir = m_folder.File("settings");
    CreateDirectoryA(dir.c_str(), nullptr);
    const std::string broken = "bridge=on\r\nport=" + std::to_string(nPort) + "\r\nthis is not a setting\r\n";
    ASSERT_TRUE(e2e::WriteTextFile(dir + "\\settings.ini", broken));
    m_env.push_back({"KX_SETTINGS_DIR", dir});
    ASSERT_TRUE(Start(CScenario().Poll("-2 repeat")));

    std::string asidePath;
    ASSERT_TRUE(WaitUntil(
        [&] {
            WIN32_FIND_DATAA found;
            const HANDLE hFind = FindFirstFileA((dir + "\\settings.ini.broken-*").c_str(), &found);
            if (hFind == INVALID_HANDLE_VALUE)
                return false;
            FindClose(hFind);
            asidePath = dir + "\\" + found.cFileName;
            return true;
        },
        kWaitMs));
    EXPECT_EQ(e2e::ReadTextFile(asidePath), broken) << "kept as it was";
    // Its own file now: the defaults and a token of its own, the bridge off.
    ASSERT_TRUE(WaitUntil([&] { return !e2e::ReadTextFile(dir + "\\settings.ini").empty(); }, kWaitMs));
    const std::string written = e2e::ReadTextFile(dir + "\\settings.ini");
    EXPECT_NE(written.find("bridge=off"), std::string::npos) << written;
    EXPECT_NE(written.find("token="), std::string::npos) << written;
    EXPECT_FALSE(Listens(nPort));
    EXPECT_NE(WindowText(m_hwndMain).value_or(""), kTxtTitleBridgeOn);
}
