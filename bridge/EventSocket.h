// One WebSocket client of /v1/events, with a sender of its own: messages
// wait in a short queue, so a client that does not read holds up only its
// own thread, and one that falls behind is dropped, never buffered without
// bound.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

struct mg_connection;

class CEventSocket
{
public:
    CEventSocket(mg_connection* pConn, std::string strClient, bool bPhoto);
    // Stops and joins the sender: the connection goes away after this.
    ~CEventSocket();
    CEventSocket(const CEventSocket&) = delete;
    CEventSocket& operator=(const CEventSocket&) = delete;

    const std::string& Client() const { return m_strClient; }
    bool WantsPhoto() const { return m_bPhoto; }
    // Queues a text message; false (and the socket closing) when the queue
    // is full or the socket is already closing.
    bool Post(std::string strMessage);
    // Sends a close frame and nothing after it.
    void Close();
    bool IsClosing() const;

private:
    void Run();

    mg_connection* const m_pConn;
    const std::string m_strClient;
    const bool m_bPhoto;
    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<std::string> m_queue;
    bool m_bClosing = false;  // no more messages; a close frame goes out
    bool m_bStop = false;     // the connection is ending
    std::thread m_sender;
};
