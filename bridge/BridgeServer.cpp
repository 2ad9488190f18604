#include "bridge/BridgeServer.h"

#include <windows.h>

#include <civetweb.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "bridge/EventSocket.h"
#include "bridge/PeerSession.h"
#include "bridge/card_json.h"
#include "bridge/id_checks.h"

namespace
{
// civetweb gives each connection a thread of its own: 32 threads, 32
// connections served at once, WebSockets included. Connections not yet
// taken wait in the system's queue, which is made long enough that
// clients reconnecting as fast as they can (each refusal closes) do not
// fill it: a full queue drops a newcomer's handshake, and its retry comes
// a second later.
const char* const kOptions[] = {"num_threads", "32", "listen_backlog", "256",
                                // Idle and slow clients are closed; a stalled reader of a WebSocket
                                // fails its sender's write after the same time.
                                "request_timeout_ms", "5000", "keep_alive_timeout_ms", "5000", "enable_keep_alive",
                                "yes",
                                // A quiet WebSocket is pinged after 10 s and closed after five
                                // unanswered pings.
                                "websocket_timeout_ms", "10000", "enable_websocket_ping_pong", "yes",
                                // Request line and headers together.
                                "max_request_size", "8192",
                                // civetweb's CORS answers are off: every request is answered here.
                                "access_control_allow_origin", "", "access_control_allow_methods", "",
                                "access_control_allow_headers", "", "decode_url", "no",
                                // An answer's head and body leave at once, not after the
                                // client's delayed acknowledgement (some 40 ms a request
                                // on a connection kept alive).
                                "tcp_nodelay", "1"};

CBridgeServer* ServerOf(const mg_connection* pConn)
{
    return static_cast<CBridgeServer*>(mg_get_user_data(mg_get_context(pConn)));
}

KxLocalDate Today()
{
    SYSTEMTIME st;
    ::GetLocalTime(&st);
    return {st.wYear, st.wMonth, st.wDay};
}

KxBridgeRequest RequestOf(const mg_request_info& ri)
{
    KxBridgeRequest request;
    request.method = ri.request_method ? ri.request_method : "";
    request.target = ri.request_uri ? ri.request_uri : "";
    if (ri.query_string)
        request.target += std::string("?") + ri.query_string;
    for (int i = 0; i < ri.num_headers; ++i)
    {
        const char* pszName = ri.http_headers[i].name;
        const char* pszValue = ri.http_headers[i].value ? ri.http_headers[i].value : "";
        if (!pszName)
            continue;
        if (!_stricmp(pszName, "Host"))
            request.hosts.emplace_back(pszValue);
        else if (!_stricmp(pszName, "Origin"))
            request.origins.emplace_back(pszValue);
        else if (!_stricmp(pszName, "Authorization"))
            request.authorizations.emplace_back(pszValue);
        else if (!_stricmp(pszName, "Upgrade"))
            request.bWebSocket = request.bWebSocket || !_stricmp(pszValue, "websocket");
        else if (!_stricmp(pszName, "Transfer-Encoding"))
            request.bHasBody = true;
    }
    request.bHasBody = request.bHasBody || ri.content_length > 0;
    return request;
}

// The answer, with the headers every answer carries. A refused WebSocket
// handshake too: civetweb takes such a connection for a WebSocket before
// we see it and will not start a response on it, so that one is written
// whole here, and the connection closes after it.
int Send(mg_connection* pConn, int nStatus, const KxHeaders& headers, const std::string& body)
{
    KxHeaders all = CommonHeaders();
    all.insert(all.end(), headers.begin(), headers.end());
    all.emplace_back("Content-Length", std::to_string(body.size()));
    if (mg_response_header_start(pConn, nStatus) == 0)
    {
        for (const auto& header : all)
            mg_response_header_add(pConn, header.first.c_str(), header.second.c_str(), -1);
        mg_response_header_send(pConn);
    }
    else
    {
        std::string head = "HTTP/1.1 " + std::to_string(nStatus) + " " + mg_get_response_code_text(pConn, nStatus) +
                           "\r\nConnection: close\r\n";
        for (const auto& header : all)
            if (_stricmp(header.first.c_str(), "Connection") != 0)
                head += header.first + ": " + header.second + "\r\n";
        head += "\r\n";
        mg_write(pConn, head.data(), head.size());
    }
    if (!body.empty())
        mg_write(pConn, body.data(), body.size());
    return nStatus;
}

// A refusal is the connection's last answer (our civetweb then closes
// it): a refused client keeps no thread waiting for its next request, and
// comes back, if at all, through the queue of new connections behind
// everyone else.
int Refuse(mg_connection* pConn, int nStatus, KxHeaders headers, const std::string& body)
{
    headers.emplace_back("Connection", "close");
    return Send(pConn, nStatus, headers, body);
}
}  // namespace

CBridgeServer::CBridgeServer(const CSnapshotBoard& board, IBridgeHost& host, std::string strRunId,
                             std::string strVersion)
    : m_board(board), m_host(host), m_strRunId(std::move(strRunId)), m_strVersion(std::move(strVersion))
{
}

CBridgeServer::~CBridgeServer()
{
    Stop();
    if (m_bLibrary)
        mg_exit_library();
}

bool CBridgeServer::Start(const KxServeRules& rules, std::string& strError)
{
    Stop();
    if (!m_bLibrary)
    {
        mg_init_library(0);  // sockets and all, only once the bridge is switched on (answers the features, 0 here)
        m_bLibrary = true;
    }
    Update(rules);
    const std::string strPorts = "127.0.0.1:" + std::to_string(rules.policy.nPort);
    std::vector<const char*> options(std::begin(kOptions), std::end(kOptions));
    options.push_back("listening_ports");
    options.push_back(strPorts.c_str());
    options.push_back(nullptr);

    mg_callbacks callbacks{};
    callbacks.begin_request = &CBridgeServer::OnBeginRequest;
    callbacks.http_error = &CBridgeServer::OnHttpError;
    mg_init_data init{};
    init.callbacks = &callbacks;
    init.user_data = this;
    init.configuration_options = options.data();
    char szError[256] = "";
    mg_error_data error{};
    error.text = szError;
    error.text_buffer_size = sizeof szError;
    m_pCtx = mg_start2(&init, &error);
    if (!m_pCtx)
    {
        strError = szError;
        return false;
    }
    mg_set_websocket_handler(m_pCtx, "/v1/events", &CBridgeServer::OnWsConnect, &CBridgeServer::OnWsReady,
                             &CBridgeServer::OnWsData, &CBridgeServer::OnWsClose, this);
    m_bStopPush = false;
    m_pusher = std::thread([this] { PushLoop(); });
    return true;
}

void CBridgeServer::Stop()
{
    if (m_pusher.joinable())
    {
        m_bStopPush = true;
        m_board.WakeAll();
        m_pusher.join();
    }
    if (m_pCtx)
    {
        mg_stop(m_pCtx);  // every connection ends: each socket's close handler joins its sender
        m_pCtx = nullptr;
    }
}

void CBridgeServer::Update(const KxServeRules& rules)
{
    auto pRules = std::make_shared<const KxServeRules>(rules);
    {
        std::lock_guard<std::mutex> lock(m_rulesLock);
        m_pRules = pRules;
    }
    // A removed origin or a replaced token closes the sockets that came in by it.
    std::lock_guard<std::mutex> lock(m_socketsLock);
    for (auto& entry : m_sockets)
    {
        const CEventSocket& socket = *entry.second.pSocket;
        const bool bStillAllowed = socket.Client() == "token"
                                       ? TokenMatches(entry.second.strToken, rules.policy.token)
                                       : std::find(rules.policy.origins.begin(), rules.policy.origins.end(),
                                                   socket.Client()) != rules.policy.origins.end();
        if (!bStillAllowed)
            entry.second.pSocket->Close();
    }
}

std::shared_ptr<const KxServeRules> CBridgeServer::Rules() const
{
    std::lock_guard<std::mutex> lock(m_rulesLock);
    return m_pRules;
}

KxBridgeAnswer CBridgeServer::Decide(const mg_connection* pConn) const
{
    const mg_request_info* pInfo = mg_get_request_info(pConn);
    KxBridgeAnswer answer = DecideRequest(RequestOf(*pInfo), Rules()->policy);
    if (answer.bAskOperator && pInfo)
    {
        const KxBridgeRequest request = RequestOf(*pInfo);
        if (request.origins.size() == 1)
            m_host.OfferQuestion(request.origins.front());
    }
    return answer;
}

int CBridgeServer::OnBeginRequest(mg_connection* pConn)
{
    return ServerOf(pConn)->HandleRequest(pConn);
}

int CBridgeServer::HandleRequest(mg_connection* pConn)
{
    // A request refused by the policy alone hands nothing over and asks no
    // one: it is answered before the table of connections is read, the
    // dearest step of a request (under Wine a read of every connection of
    // the machine, the ended ones that refused clients leave included).
    const KxBridgeAnswer first = DecideRequest(RequestOf(*mg_get_request_info(pConn)), Rules()->policy);
    if (first.route == KxRoute::None && !first.bAskOperator)
    {
        ++m_nRefused;
        return Refuse(pConn, first.nStatus, first.headers, first.body);
    }
    // Another session's program is neither served nor lets the operator
    // be asked about its origin.
    if (FromOtherSession(pConn))
    {
        ++m_nRefused;
        return Refuse(pConn, 403, {}, ErrorJson("other-session"));
    }
    const KxBridgeAnswer answer = Decide(pConn);
    switch (answer.route)
    {
    case KxRoute::Events:
        return 0;  // civetweb's WebSocket handshake, then OnWsConnect
    case KxRoute::Status:
        return ServeStatus(pConn, answer);
    case KxRoute::Card:
        return ServeCard(pConn, answer);
    case KxRoute::Preflight:
        return Send(pConn, 204, answer.headers, std::string());
    case KxRoute::None:
        break;
    }
    ++m_nRefused;
    return Refuse(pConn, answer.nStatus, answer.headers, answer.body);
}

// Asked once per connection: the table of connections is not read again
// for each request a client keeps alive.
bool CBridgeServer::FromOtherSession(mg_connection* pConn) const
{
    static char s_checked, s_foreign;  // their addresses mark a connection
    void* pMark = mg_get_user_connection_data(pConn);
    if (!pMark)
    {
        const mg_request_info* pInfo = mg_get_request_info(pConn);
        pMark = PeerInOurSession(pInfo->remote_addr, pInfo->remote_port, pInfo->server_port) ? &s_checked : &s_foreign;
        mg_set_user_connection_data(pConn, pMark);
    }
    return pMark == &s_foreign;
}

// civetweb's own refusals (a malformed or oversized request, a timeout)
// go out in our form too.
int CBridgeServer::OnHttpError(mg_connection* pConn, int nStatus, const char*)
{
    ++ServerOf(pConn)->m_nRefused;
    const char* pszError = nStatus == 421                     ? "misdirected"
                           : nStatus == 413 || nStatus == 431 ? "too-large"
                                                              : "bad-request";
    Refuse(pConn, nStatus, {}, ErrorJson(pszError));
    return 0;
}

int CBridgeServer::ServeStatus(mg_connection* pConn, const KxBridgeAnswer& answer)
{
    const KxBoardView view = m_board.View();
    KxStatusFacts facts;
    facts.version = m_strVersion;
    facts.reader = view.readerState;
    facts.bCardAvailable = LiveCard(view) != nullptr;
    facts.handoverProblem = m_host.HandoverProblem();
    return Send(pConn, 200, answer.headers, StatusJson(facts));
}

int CBridgeServer::ServeCard(mg_connection* pConn, const KxBridgeAnswer& answer)
{
    const std::shared_ptr<const KxCardSnapshot> pCard = LiveCard(m_board.View());
    if (!pCard)
        return Send(pConn, 404, answer.headers, ErrorJson("no-card"));
    // No log, no card: the row is committed before the card leaves.
    if (!m_host.NoteHandover(answer.client, pCard->idNumber))
        return Refuse(pConn, 503, answer.headers, ErrorJson("audit-unavailable"));
    // A read that began while the log was written has withdrawn it.
    if (!StillHeld(*pCard))
        return Send(pConn, 404, answer.headers, ErrorJson("no-card"));
    return Send(pConn, 200, answer.headers, CardJson(*pCard, m_strRunId, Today(), answer.bPhoto, false));
}

// The card is still the one handed out, within its limit: not withdrawn
// nor replaced while its hand-over was logged.
bool CBridgeServer::StillHeld(const KxCardSnapshot& card) const
{
    return LiveCard(m_board.View()).get() == &card;
}

// The card read last, while within the time limit of its read.
std::shared_ptr<const KxCardSnapshot> CBridgeServer::LiveCard(const KxBoardView& view) const
{
    if (!view.card)
        return nullptr;
    const auto age = std::chrono::steady_clock::now() - view.card->readAt;
    return age <= std::chrono::seconds(Rules()->nCardLifetimeSec) ? view.card : nullptr;
}

int CBridgeServer::OnWsConnect(const mg_connection* pConn, void* pData)
{
    // The handshake passed the same checks in OnBeginRequest; the rules
    // may have changed since, so they are asked again.
    auto* pThis = static_cast<CBridgeServer*>(pData);
    return pThis->Decide(pConn).route == KxRoute::Events ? 0 : 1;
}

void CBridgeServer::OnWsReady(mg_connection* pConn, void* pData)
{
    static_cast<CBridgeServer*>(pData)->OpenSocket(pConn);
}

void CBridgeServer::OpenSocket(mg_connection* pConn)
{
    // Asked again under the sockets' lock, which Update holds too: rules
    // changed since the handshake either refuse the socket here or find it
    // in the map and close it.
    CEventSocket* pSocket = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_socketsLock);
        const KxBridgeAnswer answer = Decide(pConn);
        const std::shared_ptr<const KxServeRules> pRules = Rules();
        auto pNew = std::make_unique<CEventSocket>(pConn, answer.client, answer.bPhoto);
        pSocket = pNew.get();
        m_sockets[pConn] = {std::move(pNew), answer.client == "token" ? pRules->policy.token : std::string(),
                            m_nNextSerial++};
        if (answer.route != KxRoute::Events)
        {
            pSocket->Close();
            return;
        }
    }
    // The state now, under the same time limit as /v1/card.
    const KxBoardView view = m_board.View();
    const std::shared_ptr<const KxCardSnapshot> pCard = LiveCard(view);
    pSocket->Post(ReaderEventJson(view.readerState, pCard != nullptr));
    if (!pCard || pSocket->IsClosing() || !m_host.NoteHandover(pSocket->Client(), pCard->idNumber))
        return;
    // Checked and posted under the lock the pusher posts under: a card
    // read meanwhile either withdrew this one or comes after it.
    std::lock_guard<std::mutex> lock(m_socketsLock);
    if (StillHeld(*pCard))
        pSocket->Post(CardMessage(*pCard, pSocket->WantsPhoto()));
}

// Only control frames are read (civetweb answers pings and notes pongs
// before this); any data frame closes the socket.
int CBridgeServer::OnWsData(mg_connection*, int nBits, char*, std::size_t, void*)
{
    const int nOpcode = nBits & 0x0F;
    return nOpcode == MG_WEBSOCKET_OPCODE_PING || nOpcode == MG_WEBSOCKET_OPCODE_PONG ? 1 : 0;
}

void CBridgeServer::OnWsClose(const mg_connection* pConn, void* pData)
{
    static_cast<CBridgeServer*>(pData)->CloseSocket(pConn);
}

void CBridgeServer::CloseSocket(const mg_connection* pConn)
{
    std::unique_ptr<CEventSocket> pSocket;
    {
        std::lock_guard<std::mutex> lock(m_socketsLock);
        auto found = m_sockets.find(pConn);
        if (found == m_sockets.end())
            return;
        pSocket = std::move(found->second.pSocket);
        m_sockets.erase(found);
    }
    pSocket.reset();  // joins its sender, outside the lock
}

std::string CBridgeServer::CardMessage(const KxCardSnapshot& card, bool bPhoto) const
{
    return CardJson(card, m_strRunId, Today(), bPhoto, true);
}

// Waits for the board; each new card and each change of the reader's state
// goes to every socket's queue. Queuing never waits for a client.
void CBridgeServer::PushLoop()
{
    KxBoardView view = m_board.View();
    std::uint64_t nLastSequence = view.card ? view.card->nSequence : 0;
    KxReaderState lastState = view.readerState;
    while (!m_bStopPush)
    {
        view = m_board.WaitForChange(view.nVersion, std::chrono::seconds(1));
        if (!m_bStopPush)
            Push(view, nLastSequence, lastState);
    }
}

void CBridgeServer::Push(const KxBoardView& view, std::uint64_t& nLastSequence, KxReaderState& lastState)
{
    const bool bNewCard = view.card && view.card->nSequence != nLastSequence;
    const bool bAvailable = LiveCard(view) != nullptr;
    // The reader's state, or a card withdrawn by a card that failed to read.
    // One withdrawn by a card read is followed by that card: telling every
    // socket in between would only take the time the new card needs to
    // reach them.
    const bool bNewState = view.readerState != lastState || (!view.card && nLastSequence != 0 && !view.bNextComing);
    if (!bNewCard && !bNewState)
        return;
    nLastSequence = view.card ? view.card->nSequence : 0;
    lastState = view.readerState;
    if (bNewState)
    {
        const std::string strState = ReaderEventJson(view.readerState, bAvailable);
        std::lock_guard<std::mutex> lock(m_socketsLock);
        for (auto& entry : m_sockets)
            if (!entry.second.pSocket->IsClosing())
                entry.second.pSocket->Post(strState);
    }
    if (bNewCard)
        PushCard(view.card);
}

// The card goes to the sockets open now once one transaction has logged
// it for all of them. The sockets' lock is not held while the log is
// written: sockets come and go meanwhile, and one that went is handed
// nothing (a socket on the same connection since is another socket).
void CBridgeServer::PushCard(const std::shared_ptr<const KxCardSnapshot>& pCard)
{
    const std::string strWithPhoto = CardMessage(*pCard, true);
    const std::string strWithout = CardMessage(*pCard, false);
    std::vector<std::pair<const mg_connection*, std::uint64_t>> recipients;
    std::vector<std::string> clients;
    {
        std::lock_guard<std::mutex> lock(m_socketsLock);
        for (auto& entry : m_sockets)
        {
            if (entry.second.pSocket->IsClosing())
                continue;  // handed nothing more, so nothing is logged for it
            recipients.emplace_back(entry.first, entry.second.nSerial);
            clients.push_back(entry.second.pSocket->Client());
        }
    }
    if (recipients.empty() || !m_host.NoteHandovers(clients, pCard->idNumber))
        return;
    std::lock_guard<std::mutex> lock(m_socketsLock);
    if (!StillHeld(*pCard))
        return;  // the next read began while the log was written
    for (const auto& [pConn, nSerial] : recipients)
    {
        const auto found = m_sockets.find(pConn);
        if (found == m_sockets.end() || found->second.nSerial != nSerial)
            continue;
        CEventSocket& socket = *found->second.pSocket;
        socket.Post(socket.WantsPhoto() ? strWithPhoto : strWithout);
    }
}
