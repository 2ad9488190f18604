// Which program or user holds the client's end of a connection to the
// bridge, from a table of connections as Windows and Linux give them.
#include "bridge/peer_match.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace
{
constexpr std::uint32_t kLoopback = 0x7F000001;
const KxTcpEnd kClient{kLoopback, 50000};
const KxTcpEnd kBridge{kLoopback, 37216};

KxTcpRow Row(KxTcpEnd local, KxTcpEnd remote, std::uint32_t nPid, bool bEnded = false)
{
    KxTcpRow row;
    row.local = local;
    row.remote = remote;
    row.bEnded = bEnded;
    row.bOwnerKnown = nPid != 0;  // Windows: PID 0 names no program
    row.nOwner = nPid;
    return row;
}

KxTcpEnd At(std::uint32_t nAddr, std::uint16_t nPort)
{
    return {nAddr, nPort};
}

TEST(PeerMatch, TheClientsRowByItsFullAddressPair)
{
    const KxTcpRow ours = Row(kBridge, kClient, 0);  // the bridge's own end, as Wine shows it
    const KxTcpRow right = Row(kClient, kBridge, 100);
    // The same port numbers on other loopback addresses: another session's.
    const KxTcpRow otherClientAddr = Row(At(0x7F000002, 50000), kBridge, 200);
    const KxTcpRow otherBridgeAddr = Row(kClient, At(0x7F000003, 37216), 300);
    const KxTcpRow timeWait = Row(kClient, kBridge, 0, true);
    const KxTcpRow timeWaitWithPid = Row(kClient, kBridge, 400, true);
    const KxTcpRow liveUnnamed = Row(kClient, kBridge, 0);
    const KxTcpRow otherPid = Row(kClient, kBridge, 500);
    const struct
    {
        const char* name;
        std::vector<KxTcpRow> rows;
        std::optional<std::uint32_t> owner;
    } cases[] = {
        {"the right one", {ours, right}, 100},
        {"same ports on other addresses only", {otherClientAddr, otherBridgeAddr, ours}, std::nullopt},
        {"same ports on other addresses first", {otherClientAddr, otherBridgeAddr, right}, 100},
        {"an earlier connection in TIME_WAIT first", {timeWait, right}, 100},
        {"TIME_WAIT alone", {timeWait}, std::nullopt},
        {"TIME_WAIT alone, even with a program", {timeWaitWithPid}, std::nullopt},
        {"the row with PID 0", {liveUnnamed}, std::nullopt},
        {"the row twice alike", {right, right}, 100},
        {"the row twice, one unnamed", {right, liveUnnamed}, std::nullopt},
        {"the row twice, two programs", {right, otherPid}, std::nullopt},
        {"the bridge's end alone", {ours}, std::nullopt},
        {"no rows", {}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConnectionOwner(c.rows, kClient, kBridge), c.owner) << c.name;
}

// Under Wine: users, from /proc/net/tcp.
TEST(PeerMatch, BothEndsOneUser)
{
    const auto user = [](KxTcpEnd local, KxTcpEnd remote, std::uint32_t nUid, bool bOpen = true) {
        KxTcpRow row = Row(local, remote, 0);
        row.bOwnerKnown = bOpen;
        row.nOwner = nUid;
        return row;
    };
    const struct
    {
        const char* name;
        std::vector<KxTcpRow> rows;
        bool bSame;
    } cases[] = {
        {"ours", {user(kBridge, kClient, 1000), user(kClient, kBridge, 1000)}, true},
        {"root's, and we are root", {user(kBridge, kClient, 0), user(kClient, kBridge, 0)}, true},
        {"another user's", {user(kBridge, kClient, 1000), user(kClient, kBridge, 1001)}, false},
        {"a client closed (inode 0, shown as root)",
         {user(kBridge, kClient, 0), user(kClient, kBridge, 0, false)},
         false},
        {"no row for the bridge's end", {user(kClient, kBridge, 1000)}, false},
        {"no row for the client's end", {user(kBridge, kClient, 1000)}, false},
        {"ours on another address", {user(kBridge, kClient, 1000), user(At(0x7F000002, 50000), kBridge, 1000)}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SameOwnerAtBothEnds(c.rows, kClient, kBridge), c.bSame) << c.name;
}

// As read under Wine 8 while a Linux client (127.0.0.1:59322) spoke to a
// Windows program's port 38111, with a listener and an ended connection.
const char kProcNetTcp[] =
    "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
    "   0: 0100007F:94DF 00000000:0000 0A 00000000:00000000 00:00000000 00000000     0        0 135983 1 "
    "0000000000000000 100 0 0 10 0\n"
    "   2: 0100007F:E7BA 0100007F:94DF 01 00000000:00000000 00:00000000 00000000  1000        0 137574 2 "
    "0000000062ff96af 20 0 0 11 -1\n"
    "   3: 0100007F:94DF 0100007F:E7BA 01 00000000:00000000 00:00000000 00000000  1000        0 137575 1 "
    "000000000f6f5929 20 4 30 10 -1\n"
    "   4: 0500007F:A000 0100007F:94DF 06 00000000:00000000 03:00001765 00000000     0        0 0 3 "
    "000000002c3be0db\n";

TEST(PeerMatch, ProcNetTcpRead)
{
    std::vector<KxTcpRow> rows;
    ASSERT_TRUE(ParseProcNetTcp(kProcNetTcp, rows));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1].local, At(kLoopback, 0xE7BA));
    EXPECT_EQ(rows[1].remote, At(kLoopback, 0x94DF));
    EXPECT_EQ(rows[1].nOwner, 1000u);
    EXPECT_TRUE(rows[1].bOwnerKnown);
    EXPECT_FALSE(rows[1].bEnded);
    EXPECT_EQ(rows[3].local, At(0x7F000005, 0xA000));  // 127.0.0.5
    EXPECT_TRUE(rows[3].bEnded);                       // TIME_WAIT
    EXPECT_FALSE(rows[3].bOwnerKnown);                 // inode 0
    EXPECT_TRUE(SameOwnerAtBothEnds(rows, At(kLoopback, 0xE7BA), At(kLoopback, 0x94DF)));

    // A table not in its form names no one.
    const std::string text = kProcNetTcp;
    const std::string broken[] = {
        "",
        text.substr(text.find('\n') + 1),  // no header
        text.substr(0, text.size() - 40),  // the last row cut short
        std::string(text).replace(text.find("0100007F:E7BA"), 13, "0100007F-E7BA"),
        std::string(text).replace(text.find("  1000 "), 7, "  10x0 "),  // a user that is no number
    };
    for (const std::string& bad : broken)
    {
        rows.assign(1, KxTcpRow());
        EXPECT_FALSE(ParseProcNetTcp(bad, rows)) << bad;
        EXPECT_TRUE(rows.empty());
    }
    // The header alone, or with a blank line, is an empty table.
    EXPECT_TRUE(ParseProcNetTcp(text.substr(0, text.find('\n') + 1) + "\n", rows));
    EXPECT_TRUE(rows.empty());
}

TEST(PeerMatch, ClientAddressAsCivetwebGivesIt)
{
    EXPECT_EQ(ParseIpv4End("127.0.0.1", 50000), At(kLoopback, 50000));
    EXPECT_EQ(ParseIpv4End("127.1.2.254", 1), At(0x7F0102FE, 1));
    for (const char* bad : {"", "127.0.0", "127.0.0.1.1", "256.0.0.1", "127.0.0.1 ", "127..0.1", "::1", "a.b.c.d",
                            "127.0.0.-1", "1270.0.0.1"})
        EXPECT_EQ(ParseIpv4End(bad, 50000), std::nullopt) << bad;
    EXPECT_EQ(ParseIpv4End("127.0.0.1", 0), std::nullopt);
    EXPECT_EQ(ParseIpv4End("127.0.0.1", 65536), std::nullopt);
}
}  // namespace
