// What the desk bridge answers to a request before any card data is read:
// the Host, Origin and token checks, the route and the CORS headers. Plain
// logic, tested as a table; the server adapter only asks and follows.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

// A request as the HTTP library parsed it. Every header is listed as often
// as it came, so that duplicates can be refused.
struct KxBridgeRequest
{
    std::string method;                       // "GET", "OPTIONS", ...
    std::string target;                       // the request target as sent: "/v1/card?photo=1"
    std::vector<std::string> hosts;           // each Host header
    std::vector<std::string> origins;         // each Origin header
    std::vector<std::string> authorizations;  // each Authorization header
    bool bWebSocket = false;                  // a WebSocket upgrade
    bool bHasBody = false;                    // Content-Length > 0 or chunked
};

struct KxBridgePolicy
{
    int nPort = 0;
    std::vector<std::string> origins;  // allowed, normalised (see origin.h)
    std::string token;                 // empty: no native client is served
};

enum class KxRoute
{
    None,       // answered by the policy alone: nStatus and body say what
    Preflight,  // an allowed CORS preflight: 204 with the headers
    Status,     // GET /v1/status
    Card,       // GET /v1/card
    Events,     // the WebSocket /v1/events
};

using KxHeaders = std::vector<std::pair<std::string, std::string>>;

struct KxBridgeAnswer
{
    KxRoute route = KxRoute::None;
    int nStatus = 400;
    std::string body;           // JSON for an answer of the policy's own; empty for a route
    KxHeaders headers;          // CORS headers to add (the common ones: see CommonHeaders)
    bool bPhoto = false;        // ?photo=1
    std::string client;         // who is served: the origin, or "token"
    bool bAskOperator = false;  // an unknown https origin: the operator may be asked
};

KxBridgeAnswer DecideRequest(const KxBridgeRequest& request, const KxBridgePolicy& policy);

// Headers every answer carries: Cache-Control: no-store,
// X-Content-Type-Options: nosniff, Content-Type: application/json; charset=utf-8.
const KxHeaders& CommonHeaders();

// Constant-time comparison of a presented token with ours.
bool TokenMatches(const std::string& presented, const std::string& token);

// A token of random bytes as lower-case hex: 16 to 64 bytes (the Windows
// adapter draws them from BCryptGenRandom). Empty for fewer or more.
inline constexpr std::size_t kTokenMinBytes = 16;
inline constexpr std::size_t kTokenMaxBytes = 64;
std::string TokenFromBytes(const unsigned char* pBytes, std::size_t nBytes);
