// The desk bridge's HTTP and WebSocket server, on civetweb: the library
// parses; the policy (bridge_policy.h) decides; this adapter only asks it,
// serialises the card snapshot and writes the answer. It never touches a
// window, the reader library or the records index: hand-overs go to the
// audit through its host.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bridge/bridge_policy.h"
#include "bridge/card_snapshot.h"

struct mg_connection;
struct mg_context;
class CEventSocket;

// What the server asks of its owner, from its own threads. The log's
// calls may wait for the log (bounded); the others return at once.
class IBridgeHost
{
public:
    // Logs one hand-over per client of this card, in one transaction, and
    // returns once it is committed: true then, and only then may the card
    // go to those clients; false when the log cannot be written.
    virtual bool NoteHandovers(const std::vector<std::string>& clients, const std::string& strIdNumber) = 0;
    bool NoteHandover(const std::string& strClient, const std::string& strIdNumber)
    {
        return NoteHandovers({strClient}, strIdNumber);
    }
    // Why hand-overs stop ("audit-unavailable"), or empty; a log not yet
    // known to be writable is waited for (bounded).
    virtual std::string HandoverProblem() = 0;
    // An unknown https origin asked: the operator may be asked about it.
    virtual void OfferQuestion(const std::string& strOrigin) = 0;

protected:
    ~IBridgeHost() = default;
};

struct KxServeRules
{
    KxBridgePolicy policy;
    int nCardLifetimeSec = 120;
};

class CBridgeServer
{
public:
    CBridgeServer(const CSnapshotBoard& board, IBridgeHost& host, std::string strRunId, std::string strVersion);
    ~CBridgeServer();
    CBridgeServer(const CBridgeServer&) = delete;
    CBridgeServer& operator=(const CBridgeServer&) = delete;

    // Listens on 127.0.0.1:rules.policy.nPort, bound exclusively. False
    // with civetweb's reason when the port cannot be had.
    bool Start(const KxServeRules& rules, std::string& strError);
    // Closes every connection and joins every thread of the server.
    void Stop();
    bool IsRunning() const { return m_pCtx != nullptr; }
    // New origins, token or time limit; sockets whose client is no longer
    // allowed are closed.
    void Update(const KxServeRules& rules);
    // Requests refused since the start (counted, never logged).
    std::uint64_t RefusedCount() const { return m_nRefused; }

private:
    static int OnBeginRequest(mg_connection* pConn);
    static int OnHttpError(mg_connection* pConn, int nStatus, const char* pszMessage);
    static int OnWsConnect(const mg_connection* pConn, void* pData);
    static void OnWsReady(mg_connection* pConn, void* pData);
    static int OnWsData(mg_connection* pConn, int nBits, char* pData, std::size_t cb, void* pUser);
    static void OnWsClose(const mg_connection* pConn, void* pData);

    int HandleRequest(mg_connection* pConn);
    bool FromOtherSession(mg_connection* pConn) const;
    KxBridgeAnswer Decide(const mg_connection* pConn) const;
    int ServeStatus(mg_connection* pConn, const KxBridgeAnswer& answer);
    int ServeCard(mg_connection* pConn, const KxBridgeAnswer& answer);
    void OpenSocket(mg_connection* pConn);
    void CloseSocket(const mg_connection* pConn);
    std::shared_ptr<const KxCardSnapshot> LiveCard(const KxBoardView& view) const;
    std::string CardMessage(const KxCardSnapshot& card, bool bPhoto) const;
    void PushLoop();
    void Push(const KxBoardView& view, std::uint64_t& nLastSequence, KxReaderState& lastState);
    void PushCard(const std::shared_ptr<const KxCardSnapshot>& pCard);
    bool StillHeld(const KxCardSnapshot& card) const;
    std::shared_ptr<const KxServeRules> Rules() const;

    const CSnapshotBoard& m_board;
    IBridgeHost& m_host;
    const std::string m_strRunId;
    const std::string m_strVersion;
    mg_context* m_pCtx = nullptr;
    bool m_bLibrary = false;         // civetweb initialised (by the first Start)
    mutable std::mutex m_rulesLock;  // held only to swap or copy the pointer
    std::shared_ptr<const KxServeRules> m_pRules;
    std::mutex m_socketsLock;  // never held while writing to a socket
    struct KxSocketEntry
    {
        std::unique_ptr<CEventSocket> pSocket;
        std::string strToken;       // the token a native client came in by
        std::uint64_t nSerial = 0;  // tells this socket from a later one on the same connection
    };
    std::map<const mg_connection*, KxSocketEntry> m_sockets;
    std::uint64_t m_nNextSerial = 1;  // under m_socketsLock
    std::atomic<bool> m_bStopPush{false};
    std::thread m_pusher;
    std::atomic<std::uint64_t> m_nRefused{0};
};
