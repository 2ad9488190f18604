#include "bridge/EventSocket.h"

#include <civetweb.h>

namespace
{
// A card with its photo is some 60 KB: eight of them at most per client.
constexpr std::size_t kMaxQueued = 8;
}  // namespace

CEventSocket::CEventSocket(mg_connection* pConn, std::string strClient, bool bPhoto)
    : m_pConn(pConn), m_strClient(std::move(strClient)), m_bPhoto(bPhoto), m_sender([this] { Run(); })
{
}

CEventSocket::~CEventSocket()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_bStop = true;
    }
    m_wake.notify_all();
    m_sender.join();
}

bool CEventSocket::Post(std::string strMessage)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_bClosing)
            return false;
        if (m_queue.size() >= kMaxQueued)
        {
            m_bClosing = true;  // fallen behind: dropped
            m_queue.clear();
        }
        else
            m_queue.push_back(std::move(strMessage));
    }
    m_wake.notify_all();
    return !IsClosing();
}

void CEventSocket::Close()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_bClosing = true;
        m_queue.clear();
    }
    m_wake.notify_all();
}

bool CEventSocket::IsClosing() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_bClosing;
}

// A write blocks while the client's window is full (up to civetweb's send
// timeout); only this thread waits for it.
void CEventSocket::Run()
{
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;)
    {
        m_wake.wait(lock, [this] { return m_bStop || m_bClosing || !m_queue.empty(); });
        if (m_bStop)
            return;
        if (m_bClosing)
        {
            lock.unlock();
            mg_websocket_write(m_pConn, MG_WEBSOCKET_OPCODE_CONNECTION_CLOSE, "\x03\xe8", 2);  // 1000
            lock.lock();
            m_wake.wait(lock, [this] { return m_bStop; });
            return;
        }
        std::string strMessage = std::move(m_queue.front());
        m_queue.pop_front();
        lock.unlock();
        const int nSent = mg_websocket_write(m_pConn, MG_WEBSOCKET_OPCODE_TEXT, strMessage.data(), strMessage.size());
        lock.lock();
        if (nSent <= 0)
            m_bClosing = true;
    }
}
