// What the bridge answers before any card data is read: one table of
// requests, in the order the checks run.
#include "bridge/bridge_policy.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

constexpr char kDesk[] = "https://desk.example.com";
constexpr char kToken[] = "s3cret";

KxBridgePolicy Policy()
{
    KxBridgePolicy policy;
    policy.nPort = 37216;
    policy.origins = {kDesk, "http://localhost:3000"};
    policy.token = kToken;
    return policy;
}

// A request written as its head: "METHOD TARGET", then "|Name: value" for
// each header (Upgrade: websocket and Content-Length count as flags).
KxBridgeRequest Request(std::string_view head)
{
    KxBridgeRequest request;
    std::size_t end = head.find('|');
    const std::string_view line = head.substr(0, end);
    request.method = std::string(line.substr(0, line.find(' ')));
    request.target = std::string(line.substr(line.find(' ') + 1));
    while (end != std::string_view::npos)
    {
        const std::size_t start = end + 1;
        end = head.find('|', start);
        const std::string_view header = head.substr(start, end == std::string_view::npos ? end : end - start);
        const std::string name(header.substr(0, header.find(':')));
        const std::string value(header.substr(name.size() + 2));
        if (name == "Host")
            request.hosts.push_back(value);
        else if (name == "Origin")
            request.origins.push_back(value);
        else if (name == "Authorization")
            request.authorizations.push_back(value);
        else if (name == "Upgrade")
            request.bWebSocket = true;
        else if (name == "Content-Length")
            request.bHasBody = true;
    }
    return request;
}

std::string HeaderOf(const KxBridgeAnswer& answer, const std::string& name)
{
    for (const auto& [key, value] : answer.headers)
        if (key == name)
            return value;
    return {};
}

const char* RouteName(KxRoute route)
{
    constexpr const char* kNames[] = {"None", "Preflight", "Status", "Card", "Events"};
    return kNames[static_cast<int>(route)];
}

struct PolicyCase
{
    const char* what;
    const char* request;
    int nStatus;
    KxRoute route;
    const char* client;
    const char* flags;  // "cors": Access-Control-Allow-Origin; "ask": the operator; "photo"
};

#define H "|Host: 127.0.0.1:37216"
#define DESK "|Origin: https://desk.example.com"
#define TOKEN "|Authorization: Bearer s3cret"
#define WS "|Upgrade: websocket"

TEST(BridgePolicy, EveryRequestInTheOrderOfTheChecks)
{
    const KxRoute None = KxRoute::None, Preflight = KxRoute::Preflight, Status = KxRoute::Status, Card = KxRoute::Card,
                  Events = KxRoute::Events;
    const PolicyCase cases[] = {
        // Served.
        {"token: status", "GET /v1/status" H TOKEN, 200, Status, "token", ""},
        {"token: card", "GET /v1/card" H TOKEN, 200, Card, "token", ""},
        {"token: card, photo", "GET /v1/card?photo=1" H TOKEN, 200, Card, "token", "photo"},
        {"token: events", "GET /v1/events" H TOKEN WS, 101, Events, "token", ""},
        {"token: events, photo", "GET /v1/events?photo=1" H TOKEN WS, 101, Events, "token", "photo"},
        {"origin: status", "GET /v1/status" H DESK, 200, Status, kDesk, "cors"},
        {"origin: card", "GET /v1/card?photo=1" H DESK, 200, Card, kDesk, "cors photo"},
        {"origin: events", "GET /v1/events" H DESK WS, 101, Events, kDesk, "cors"},
        {"origin: a token beside it is not looked at", "GET /v1/card" H DESK "|Authorization: x", 200, Card, kDesk,
         "cors"},
        {"second origin", "GET /v1/card" H "|Origin: http://localhost:3000", 200, Card, "http://localhost:3000",
         "cors"},
        {"localhost, any case", "GET /v1/card|Host: LocalHost:37216" TOKEN, 200, Card, "token", ""},
        {"scheme any case", "GET /v1/card" H "|Authorization: bEARER s3cret", 200, Card, "token", ""},
        // a. Shape.
        {"a body", "GET /v1/card" H TOKEN "|Content-Length: 5", 400, None, "", ""},
        {"a body before a wrong host", "GET /v1/card|Host: evil.example:37216" TOKEN "|Content-Length: 5", 400, None,
         "", ""},
        {"asterisk form", "OPTIONS *" H DESK, 400, None, "", ""},
        {"no slash", "GET v1/card" H TOKEN, 400, None, "", ""},
        {"empty target", "GET " H TOKEN, 400, None, "", ""},
        // b. Host: the names of this machine only (DNS rebinding).
        {"absolute form", "GET http://127.0.0.1:37216/v1/card" H TOKEN, 421, None, "", ""},
        {"absolute form, https", "GET HTTPS://127.0.0.1:37216/v1/card" H TOKEN, 421, None, "", ""},
        {"no host", "GET /v1/card" TOKEN, 421, None, "", ""},
        {"two hosts", "GET /v1/card" H H TOKEN, 421, None, "", ""},
        {"a rebound name", "GET /v1/card|Host: evil.example:37216" TOKEN, 421, None, "", ""},
        {"trailing dot", "GET /v1/card|Host: localhost.:37216" TOKEN, 421, None, "", ""},
        {"no port", "GET /v1/card|Host: 127.0.0.1" TOKEN, 421, None, "", ""},
        {"another port", "GET /v1/card|Host: 127.0.0.1:37217" TOKEN, 421, None, "", ""},
        {"a leading zero", "GET /v1/card|Host: 127.0.0.1:037216" TOKEN, 421, None, "", ""},
        {"IPv6 loopback", "GET /v1/card|Host: [::1]:37216" TOKEN, 421, None, "", ""},
        {"wrong host before a bad origin", "GET /v1/card|Host: evil.example:37216|Origin: https://evil.example", 421,
         None, "", ""},
        // c. Origin.
        {"two origins", "GET /v1/card" H DESK DESK, 400, None, "", ""},
        {"null", "GET /v1/card" H "|Origin: null" TOKEN, 403, None, "", ""},
        {"null on status", "GET /v1/status" H "|Origin: null", 403, None, "", ""},
        {"unknown https: ask", "GET /v1/card" H "|Origin: https://other.example", 403, None, "", "ask"},
        {"unknown https, status: readable", "GET /v1/status" H "|Origin: https://other.example", 403, None, "",
         "cors ask"},
        {"unknown https, status and a query", "GET /v1/status?x" H "|Origin: https://other.example", 403, None, "",
         "cors ask"},
        {"unknown https, status over WebSocket", "GET /v1/status" H "|Origin: https://other.example" WS, 403, None, "",
         "ask"},
        {"unknown https, status preflight", "OPTIONS /v1/status" H "|Origin: https://other.example", 403, None, "",
         "ask"},
        {"unknown https, unknown path", "GET /x" H "|Origin: https://other.example", 403, None, "", "ask"},
        {"unknown http: not asked", "GET /v1/status" H "|Origin: http://other.example", 403, None, "", "cors"},
        {"unlike a browser: not asked", "GET /v1/card" H "|Origin: https://Other.example:443", 403, None, "", ""},
        {"unlike a browser: not named", "GET /v1/status" H "|Origin: https://Other.example:443", 403, None, "", ""},
        {"no origin at all: not named", "GET /v1/status" H "|Origin: <script>", 403, None, "", ""},
        {"an origin in another case", "GET /v1/card" H "|Origin: https://DESK.example.com", 403, None, "", ""},
        {"an origin with a slash", "GET /v1/card" H "|Origin: https://desk.example.com/", 403, None, "", ""},
        {"bad origin before no token", "GET /v1/card" H "|Origin: https://evil.example", 403, None, "", "ask"},
        {"bad origin, good token", "GET /v1/card" H "|Origin: https://evil.example" TOKEN, 403, None, "", "ask"},
        {"WebSocket, bad origin", "GET /v1/events" H "|Origin: https://evil.example" WS, 403, None, "", "ask"},
        // d. Token.
        {"no token", "GET /v1/card" H, 401, None, "", ""},
        {"no token before an unknown path", "GET /x" H, 401, None, "", ""},
        {"wrong token", "GET /v1/card" H "|Authorization: Bearer s3creT", 401, None, "", ""},
        {"token cut short", "GET /v1/card" H "|Authorization: Bearer s3cre", 401, None, "", ""},
        {"token and more", "GET /v1/card" H "|Authorization: Bearer s3cret0", 401, None, "", ""},
        {"two spaces", "GET /v1/card" H "|Authorization: Bearer  s3cret", 401, None, "", ""},
        {"another scheme", "GET /v1/card" H "|Authorization: Basic s3cret", 401, None, "", ""},
        {"bare token", "GET /v1/card" H "|Authorization: s3cret", 401, None, "", ""},
        {"two authorizations", "GET /v1/card" H TOKEN TOKEN, 401, None, "", ""},
        {"preflight without an origin", "OPTIONS /v1/card" H, 401, None, "", ""},
        // e. Route; f. an allowed origin is named on every answer.
        {"preflight", "OPTIONS /v1/card" H DESK, 204, Preflight, kDesk, "cors"},
        {"preflight, photo", "OPTIONS /v1/card?photo=1" H DESK, 204, Preflight, kDesk, "cors"},
        {"preflight, unknown path", "OPTIONS /v1/other" H DESK, 404, None, kDesk, "cors"},
        {"OPTIONS with a token", "OPTIONS /v1/card" H TOKEN, 405, None, "token", ""},
        {"unknown path", "GET /v1/cards" H TOKEN, 404, None, "token", ""},
        {"root", "GET /" H DESK, 404, None, kDesk, "cors"},
        {"path in capitals", "GET /V1/CARD" H TOKEN, 404, None, "token", ""},
        {"trailing slash", "GET /v1/card/" H TOKEN, 404, None, "token", ""},
        {"encoded path", "GET /v1/%63ard" H TOKEN, 404, None, "token", ""},
        {"POST", "POST /v1/card" H DESK, 405, None, kDesk, "cors"},
        {"HEAD", "HEAD /v1/status" H TOKEN, 405, None, "token", ""},
        {"lower-case get", "get /v1/status" H TOKEN, 405, None, "token", ""},
        {"unknown query", "GET /v1/card?photo=0" H TOKEN, 400, None, "token", ""},
        {"query and more", "GET /v1/card?photo=1&x=2" H DESK, 400, None, kDesk, "cors"},
        {"photo of the status", "GET /v1/status?photo=1" H TOKEN, 400, None, "token", ""},
        {"empty query", "GET /v1/card?" H TOKEN, 200, Card, "token", ""},
        {"events without the upgrade", "GET /v1/events" H DESK, 400, None, kDesk, "cors"},
        {"card over WebSocket", "GET /v1/card" H TOKEN WS, 400, None, "token", ""},
    };
    for (const PolicyCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const KxBridgeRequest request = Request(c.request);
        const KxBridgeAnswer answer = DecideRequest(request, Policy());
        const std::string flags = c.flags;
        EXPECT_EQ(answer.nStatus, c.nStatus);
        EXPECT_STREQ(RouteName(answer.route), RouteName(c.route));
        EXPECT_EQ(answer.client, c.client);
        EXPECT_EQ(answer.bAskOperator, flags.find("ask") != std::string::npos);
        EXPECT_EQ(answer.bPhoto, flags.find("photo") != std::string::npos);
        // CORS names the origin that asked, and says that answers vary by it.
        const std::string allowOrigin = HeaderOf(answer, "Access-Control-Allow-Origin");
        const bool bCors = flags.find("cors") != std::string::npos;
        EXPECT_EQ(allowOrigin, bCors ? request.origins.at(0) : "");
        EXPECT_EQ(HeaderOf(answer, "Vary"), bCors ? "Origin" : "");
        // A route's body is the adapter's to write; a refusal's says only why.
        if (c.route == KxRoute::None)
            EXPECT_EQ(answer.body.rfind("{\"error\":\"", 0), 0u) << answer.body;
        else
            EXPECT_EQ(answer.body, "");
        EXPECT_EQ(HeaderOf(answer, "Access-Control-Allow-Methods") == "GET", c.route == KxRoute::Preflight);
    }
}

#undef H
#undef DESK
#undef TOKEN
#undef WS

TEST(BridgePolicy, RefusalsSayWhyAndNoMore)
{
    const std::pair<const char*, const char*> cases[] = {
        {"GET /v1/card|Host: 127.0.0.1:37216|Content-Length: 1", R"({"error":"bad-request"})"},
        {"GET /v1/card|Host: x:1|Authorization: Bearer s3cret", R"({"error":"misdirected"})"},
        {"GET /v1/card|Host: 127.0.0.1:37216|Origin: https://x.example", R"({"error":"origin-not-allowed"})"},
        {"GET /v1/card|Host: 127.0.0.1:37216", R"({"error":"unauthorized"})"},
        {"GET /v2|Host: 127.0.0.1:37216|Authorization: Bearer s3cret", R"({"error":"not-found"})"},
        {"PUT /v1/card|Host: 127.0.0.1:37216|Authorization: Bearer s3cret", R"({"error":"method-not-allowed"})"},
    };
    for (const auto& [request, body] : cases)
        EXPECT_EQ(DecideRequest(Request(request), Policy()).body, body) << request;
}

TEST(BridgePolicy, APreflightAllowsTheTokenHeaderFromThisMachine)
{
    const KxBridgeAnswer answer =
        DecideRequest(Request("OPTIONS /v1/card|Host: 127.0.0.1:37216|Origin: https://desk.example.com"), Policy());
    const KxHeaders expected = {
        {"Access-Control-Allow-Origin", kDesk},           {"Vary", "Origin"},
        {"Access-Control-Allow-Methods", "GET"},          {"Access-Control-Allow-Headers", "Authorization"},
        {"Access-Control-Allow-Private-Network", "true"}, {"Access-Control-Max-Age", "600"},
    };
    EXPECT_EQ(answer.headers, expected);
    EXPECT_EQ(answer.nStatus, 204);
}

TEST(BridgePolicy, NoTokenServesNoNativeClient)
{
    KxBridgePolicy policy = Policy();
    policy.token.clear();
    for (const char* request : {"GET /v1/card|Host: 127.0.0.1:37216|Authorization: Bearer ",
                                "GET /v1/card|Host: 127.0.0.1:37216|Authorization: Bearer",
                                "GET /v1/card|Host: 127.0.0.1:37216|Authorization: "})
        EXPECT_EQ(DecideRequest(Request(request), policy).nStatus, 401) << request;
    EXPECT_FALSE(TokenMatches("", ""));
    EXPECT_TRUE(TokenMatches(kToken, kToken));
    // Padding the shorter with zeros must not make a match.
    EXPECT_FALSE(TokenMatches(std::string(kToken) + '\0', kToken));
    EXPECT_FALSE(TokenMatches(kToken, std::string(kToken) + '\0'));
}

TEST(BridgePolicy, EveryAnswerForbidsCachingAndSniffing)
{
    const KxHeaders expected = {
        {"Cache-Control", "no-store"},
        {"X-Content-Type-Options", "nosniff"},
        {"Content-Type", "application/json; charset=utf-8"},
    };
    EXPECT_EQ(CommonHeaders(), expected);
}

TEST(BridgeToken, LowerCaseHexOfEnoughRandomBytes)
{
    const unsigned char bytes[64] = {0x00, 0x01, 0x7f, 0x80, 0xab, 0xcd, 0xef, 0xff, 0x10,
                                     0x32, 0x54, 0x76, 0x98, 0xba, 0xdc, 0xfe, 0x99};
    EXPECT_EQ(TokenFromBytes(bytes, 16), "00017f80abcdefff1032547698badcfe");
    EXPECT_EQ(TokenFromBytes(bytes, 64).size(), 128u);
    EXPECT_EQ(TokenFromBytes(bytes, 15), "");
    EXPECT_EQ(TokenFromBytes(bytes, 0), "");
    EXPECT_EQ(TokenFromBytes(nullptr, 16), "");
}

}  // namespace
