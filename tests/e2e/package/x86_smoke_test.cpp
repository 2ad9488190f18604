// The x86 package run for real, once, as operators run it: installed
// silently for all users by an administrator whose switches make the
// desk bridge's policy (/AllUsers /Bridge /Port=N), started from the Start
// menu, a card read and handed to a native client over the bridge with the
// access token, saved and printed, the program left through its exit
// button. On a machine that runs 32-bit programs only emulated, each start
// takes a minute or more; the whole suite stays on x64.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <gtest/gtest.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <cstdio>

#include "../karovex/karovex_run.h"
#include "install.h"
#include "operator_run.h"
#include "uiwait.h"

using namespace pkg;

namespace
{

constexpr DWORD kEmulatedMs = 15 * 60 * 1000;
// From the card on screen to the bridge serving it: it listens before the
// first read, so this only covers a slow emulated socket.
constexpr DWORD kBridgeMs = 3 * 60 * 1000;

// Why a 32-bit program cannot run here; empty when it can.
std::string X86Unavailable()
{
    const char* reason = getenv("KX_X86_UNAVAILABLE");  // the test command's verdict
    if (reason && *reason)
        return reason;
    char dir[MAX_PATH] = "";
    GetSystemWow64DirectoryA(dir, MAX_PATH);
    if (!e2e::FileExists(std::string(dir) + "\\kernel32.dll"))
        return "the Wine prefix has no 32-bit system files";
    return "";
}

double Seconds(ULONGLONG ms)
{
    return static_cast<double>(ms) / 1000.0;
}

std::string ProgramFilesX86()
{
    PWSTR pszPath = nullptr;
    char sz[MAX_PATH * 2] = "";
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_ProgramFilesX86, 0, nullptr, &pszPath)))
        WideCharToMultiByte(CP_ACP, 0, pszPath, -1, sz, sizeof sz, nullptr, nullptr);
    CoTaskMemFree(pszPath);
    return sz;
}

class CWinsock
{
public:
    CWinsock()
    {
        WSADATA wsa;
        WSAStartup(MAKEWORD(2, 2), &wsa);
    }
    ~CWinsock() { WSACleanup(); }
};

sockaddr_in Loopback(int nPort)
{
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<u_short>(nPort));
    return addr;
}

// A port nothing listens on now: taken for a moment, then given back.
int FreePort()
{
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in addr = Loopback(0);
    int cb = sizeof addr;
    int nPort = 0;
    if (bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&addr), &cb) == 0)
        nPort = ntohs(addr.sin_port);
    closesocket(s);
    return nPort;
}

// One GET as a native client asks (the token, no Origin); the whole answer,
// or empty when nothing answers.
std::string Get(int nPort, const std::string& target, const std::string& token)
{
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    const DWORD dwTimeoutMs = 30000;
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&dwTimeoutMs), sizeof dwTimeoutMs);
    sockaddr_in addr = Loopback(nPort);
    std::string answer;
    if (connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0)
    {
        const std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(nPort) +
                                    "\r\nAuthorization: Bearer " + token + "\r\n\r\n";
        send(s, request.data(), static_cast<int>(request.size()), 0);
        // Kept alive: read to the end of the body the headers announce.
        char buffer[4096];
        for (int cb; (cb = recv(s, buffer, sizeof buffer, 0)) > 0;)
        {
            answer.append(buffer, static_cast<size_t>(cb));
            const size_t headersEnd = answer.find("\r\n\r\n");
            const size_t length = answer.find("Content-Length: ");
            if (headersEnd != std::string::npos && length != std::string::npos && length < headersEnd &&
                answer.size() >= headersEnd + 4 + std::stoul(answer.substr(length + 16)))
                break;
        }
    }
    closesocket(s);
    return answer;
}

// The access token the program keeps in the user's settings file once its
// bridge is on; empty until then.
std::string Token()
{
    const std::string text = e2e::ReadTextFile(UserSettingsFile());
    const size_t at = text.find("token=");
    if (at == std::string::npos)
        return "";
    return text.substr(at + 6, text.find_first_of("\r\n", at) - at - 6);
}

}  // namespace

// Whatever becomes of the run, the machine is left without the install
// and its policy, which would switch the bridge on for every test after.
class X86Smoke : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RemoveInstalls();
        m_strKeptSettings = e2e::ReadTextFile(UserSettingsFile());
        DeleteFileA(UserSettingsFile().c_str());
    }
    void TearDown() override
    {
        if (!getenv("KX_E2E_KEEP"))
            RemoveInstalls();
        if (m_strKeptSettings.empty())
            DeleteFileA(UserSettingsFile().c_str());
        else
            e2e::WriteTextFile(UserSettingsFile(), m_strKeptSettings);
    }

    std::string m_strKeptSettings;
    CWinsock m_winsock;
};

TEST_F(X86Smoke, InstalledWithTheBridgePolicyStartsReadsHandsOverSavesPrintsAndExits)
{
    const std::string reason = X86Unavailable();
    if (!reason.empty())
        GTEST_SKIP() << "precondition: " << reason;
    const Packages pkgs = PackagesFor("x86");
    ASSERT_TRUE(e2e::FileExists(pkgs.Setup())) << pkgs.Setup();
    const int nPort = FreePort();
    ASSERT_NE(nPort, 0);

    const ULONGLONG t0 = uidrv::NowMs();
    ASSERT_EQ(RunToEnd("\"" + pkgs.Setup() + "\" /S /AllUsers /Bridge /Port=" + std::to_string(nPort), kEmulatedMs),
              0u);
    const ULONGLONG tInstalled = uidrv::NowMs();
    const std::string dir = ProgramFilesX86() + "\\Karovex";
    EXPECT_EQ(FileVersion(dir + "\\Karovex.exe"), pkgs.version);
    EXPECT_EQ(PolicyValues(),
              (std::map<std::string, std::string>{{"BridgeEnabled", "1"}, {"BridgePort", std::to_string(nPort)}}))
        << "in the 64-bit registry, where the program reads it";

    COperatorRun run;
    DWORD dwStartMs = 0;
    ASSERT_NO_FATAL_FAILURE(run.Start(CommonStartMenuShortcut(), kEmulatedMs, &dwStartMs));
    EXPECT_TRUE(run.IsWow64()) << "the x86 program runs as a 32-bit process";
    const ULONGLONG tStarted = uidrv::NowMs();
    ASSERT_NO_FATAL_FAILURE(run.WaitCard(kEmulatedMs));
    const ULONGLONG tCard = uidrv::NowMs();

    std::string token, answer;
    EXPECT_TRUE(uidrv::WaitUntil(
        [&] {
            token = Token();
            answer = token.empty() ? "" : Get(nPort, "/v1/card", token);
            return answer.rfind("HTTP/1.1 200", 0) == 0;
        },
        kBridgeMs, 1000))
        << "token: " << token << "\nanswer: " << answer;
    EXPECT_NE(answer.find("\"id_number\":\"" + kCardALabels[7] + "\""), std::string::npos) << answer;
    const ULONGLONG tHandedOver = uidrv::NowMs();

    ASSERT_NO_FATAL_FAILURE(run.Save(dir, kEmulatedMs));
    ASSERT_NO_FATAL_FAILURE(run.PrintExit(dir, kEmulatedMs));
    const ULONGLONG tDone = uidrv::NowMs();

    std::printf("x86 smoke: install %.1f s, start to the main window %.1f s, the card on screen %.1f s, "
                "over the bridge %.1f s, save/print/exit %.1f s, in all %.1f s\n",
                Seconds(tInstalled - t0), Seconds(dwStartMs), Seconds(tCard - tStarted), Seconds(tHandedOver - tCard),
                Seconds(tDone - tHandedOver), Seconds(tDone - t0));
}
