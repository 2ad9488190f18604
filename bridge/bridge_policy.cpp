#include "bridge/bridge_policy.h"

#include "bridge/card_json.h"
#include "bridge/origin.h"

#include <string_view>

namespace
{

constexpr std::string_view kStatusPath = "/v1/status";
constexpr std::string_view kCardPath = "/v1/card";
constexpr std::string_view kEventsPath = "/v1/events";

bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        char x = a[i], y = b[i];
        x = x >= 'A' && x <= 'Z' ? static_cast<char>(x - 'A' + 'a') : x;
        y = y >= 'A' && y <= 'Z' ? static_cast<char>(y - 'A' + 'a') : y;
        if (x != y)
            return false;
    }
    return true;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && EqualNoCase(text.substr(0, prefix.size()), prefix);
}

KxBridgeAnswer Refuse(int nStatus, std::string_view code)
{
    KxBridgeAnswer answer;
    answer.nStatus = nStatus;
    answer.body = ErrorJson(code);
    return answer;
}

// Only the names a browser on this machine or a native client uses for
// us; anything else may be a name rebound to 127.0.0.1 by a page.
bool IsOurHost(const std::vector<std::string>& hosts, int nPort)
{
    if (hosts.size() != 1)
        return false;
    const std::string port = ":" + std::to_string(nPort);
    return EqualNoCase(hosts[0], "127.0.0.1" + port) || EqualNoCase(hosts[0], "localhost" + port);
}

bool IsAllowedOrigin(const std::string& origin, const KxBridgePolicy& policy)
{
    if (origin == "null")
        return false;
    for (const std::string& allowed : policy.origins)
        if (origin == allowed)
            return true;
    return false;
}

// An origin as a browser serialises it: the only kind worth a question (it
// would later match the allow-list byte for byte) or worth naming in a
// header of ours.
bool IsBrowserOrigin(const std::string& origin)
{
    const std::optional<std::string> normal = NormaliseOrigin(origin);
    return normal && *normal == origin;
}

bool HasToken(const std::vector<std::string>& authorizations, const std::string& token)
{
    constexpr std::string_view kScheme = "Bearer ";
    if (authorizations.size() != 1 || token.empty())
        return false;
    const std::string& value = authorizations[0];
    return StartsWithNoCase(value, kScheme) && TokenMatches(value.substr(kScheme.size()), token);
}

void AddCors(KxBridgeAnswer& answer, const std::string& origin)
{
    answer.headers.emplace_back("Access-Control-Allow-Origin", origin);
    answer.headers.emplace_back("Vary", "Origin");
}

bool IsKnownPath(std::string_view path)
{
    return path == kStatusPath || path == kCardPath || path == kEventsPath;
}

// After every check of who asks: what the path, method and query allow.
void Route(const KxBridgeRequest& request, KxBridgeAnswer& answer, bool bFromOrigin)
{
    const std::string_view target = request.target;
    const std::size_t mark = target.find('?');
    const std::string_view path = target.substr(0, mark);
    const std::string_view query = mark == std::string_view::npos ? std::string_view() : target.substr(mark + 1);
    auto refuse = [&answer](int nStatus, std::string_view code) {
        answer.route = KxRoute::None;
        answer.nStatus = nStatus;
        answer.body = ErrorJson(code);
    };
    if (!IsKnownPath(path))
        return refuse(404, "not-found");
    // A browser asks before a request with a header of ours (the token's
    // Authorization) and never sends credentials with the question: the
    // allowed origin is enough to answer it.
    const bool bPreflight = request.method == "OPTIONS" && bFromOrigin;
    if (request.method != "GET" && !bPreflight)
        return refuse(405, "method-not-allowed");
    // Deny by default: a query we do not know is refused, not ignored. The
    // photo is for the card and its events only.
    const bool bPhoto = query == "photo=1";
    if (!(query.empty() || (bPhoto && path != kStatusPath)))
        return refuse(400, "bad-request");
    if (bPreflight)
    {
        answer.route = KxRoute::Preflight;
        answer.nStatus = 204;
        answer.headers.emplace_back("Access-Control-Allow-Methods", "GET");
        answer.headers.emplace_back("Access-Control-Allow-Headers", "Authorization");
        answer.headers.emplace_back("Access-Control-Allow-Private-Network", "true");
        answer.headers.emplace_back("Access-Control-Max-Age", "600");
        return;
    }
    if ((path == kEventsPath) != request.bWebSocket)
        return refuse(400, "bad-request");
    answer.bPhoto = bPhoto;
    answer.body.clear();
    if (path == kStatusPath)
        answer.route = KxRoute::Status;
    else if (path == kCardPath)
        answer.route = KxRoute::Card;
    else
        answer.route = KxRoute::Events;
    answer.nStatus = answer.route == KxRoute::Events ? 101 : 200;
}

}  // namespace

// The checks run in this order, each refusal carrying no card data: the
// request's shape, the Host (DNS rebinding), the Origin (a page of another
// site), the token (a native program), then the route.
KxBridgeAnswer DecideRequest(const KxBridgeRequest& request, const KxBridgePolicy& policy)
{
    const bool bAbsoluteForm =
        StartsWithNoCase(request.target, "http://") || StartsWithNoCase(request.target, "https://");
    if (request.bHasBody || (!bAbsoluteForm && (request.target.empty() || request.target[0] != '/')))
        return Refuse(400, "bad-request");
    if (bAbsoluteForm || !IsOurHost(request.hosts, policy.nPort))
        return Refuse(421, "misdirected");

    KxBridgeAnswer answer;
    if (request.origins.size() > 1)
        return Refuse(400, "bad-request");
    if (request.origins.size() == 1)
    {
        const std::string& origin = request.origins[0];
        if (!IsAllowedOrigin(origin, policy))
        {
            answer = Refuse(403, "origin-not-allowed");
            // The status page may read that it is refused, and nothing else.
            const std::string_view path = std::string_view(request.target).substr(0, request.target.find('?'));
            const bool bBrowserOrigin = IsBrowserOrigin(origin);
            if (request.method == "GET" && path == kStatusPath && !request.bWebSocket && bBrowserOrigin)
                AddCors(answer, origin);
            answer.bAskOperator = bBrowserOrigin && IsHttpsOrigin(origin);
            return answer;
        }
        answer.client = origin;
        AddCors(answer, origin);
    }
    else if (HasToken(request.authorizations, policy.token))
        answer.client = "token";
    else
        return Refuse(401, "unauthorized");

    Route(request, answer, request.origins.size() == 1);
    return answer;
}

const KxHeaders& CommonHeaders()
{
    static const KxHeaders headers = {
        {"Cache-Control", "no-store"},
        {"X-Content-Type-Options", "nosniff"},
        {"Content-Type", "application/json; charset=utf-8"},
    };
    return headers;
}

// Every byte of the longer text is looked at whatever differs first, so the
// time taken tells nothing about how much of a guess was right.
bool TokenMatches(const std::string& presented, const std::string& token)
{
    if (token.empty())
        return false;
    const std::size_t length = presented.size() > token.size() ? presented.size() : token.size();
    unsigned diff = presented.size() == token.size() ? 0u : 1u;
    for (std::size_t i = 0; i < length; ++i)
    {
        const auto a = static_cast<unsigned char>(i < presented.size() ? presented[i] : 0);
        const auto b = static_cast<unsigned char>(i < token.size() ? token[i] : 0);
        diff |= static_cast<unsigned>(a ^ b);
    }
    return diff == 0;
}

std::string TokenFromBytes(const unsigned char* pBytes, std::size_t nBytes)
{
    if (pBytes == nullptr || nBytes < kTokenMinBytes || nBytes > kTokenMaxBytes)
        return {};
    constexpr char kHex[] = "0123456789abcdef";
    std::string token;
    token.reserve(nBytes * 2);
    for (std::size_t i = 0; i < nBytes; ++i)
    {
        token += kHex[pBytes[i] >> 4];
        token += kHex[pBytes[i] & 0xF];
    }
    return token;
}
