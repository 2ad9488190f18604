#include "bridge/origin_questions.h"

#include "bridge/origin.h"

#include <algorithm>
#include <string_view>

namespace
{

// The host of a normalised origin: between "://" and the port, if any (an
// IPv6 address keeps its brackets and colons).
std::string SiteOf(std::string_view origin)
{
    const std::size_t start = origin.find("://");
    std::string_view host = origin.substr(start == std::string_view::npos ? 0 : start + 3);
    const std::size_t colon = host.rfind(':');
    const std::size_t bracket = host.rfind(']');
    if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket))
        host = host.substr(0, colon);
    return std::string(host);
}

}  // namespace

bool COriginQuestions::Offer(const std::string& origin)
{
    if (!IsHttpsOrigin(origin))
        return false;
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_nOffered >= kMaxQuestionsPerRun || !m_setSites.insert(SiteOf(origin)).second)
        return false;
    ++m_nOffered;
    m_queue.push_back(origin);
    m_vecAsked.push_back(origin);
    return true;
}

std::optional<std::string> COriginQuestions::Next()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_queue.empty())
        return std::nullopt;
    std::string origin = std::move(m_queue.front());
    m_queue.pop_front();
    return origin;
}

// Allowed or refused, the site stays counted: an allowed origin is served
// from the settings now, a refused one is not asked again in this run.
void COriginQuestions::Answered(const std::string& origin, bool bAllow)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_queue.erase(std::remove(m_queue.begin(), m_queue.end(), origin), m_queue.end());
    if (bAllow)
        m_vecAsked.erase(std::remove(m_vecAsked.begin(), m_vecAsked.end(), origin), m_vecAsked.end());
}

std::vector<std::string> COriginQuestions::Unanswered() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_vecAsked;
}
