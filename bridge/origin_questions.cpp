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

int COriginQuestions::CountLocked(EState state) const
{
    return static_cast<int>(std::count_if(m_vecEntries.begin(), m_vecEntries.end(),
                                          [state](const SEntry& e) { return e.state == state; }));
}

// A listed origin asked about now keeps its place in the list; the question
// names the origin asking now (the same site, maybe another port).
bool COriginQuestions::Offer(const std::string& origin)
{
    if (!IsHttpsOrigin(origin))
        return false;
    std::string site = SiteOf(origin);
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_setAllowedSites.count(site))
        return false;
    auto it = std::find_if(m_vecEntries.begin(), m_vecEntries.end(), [&](const SEntry& e) { return e.site == site; });
    if (it != m_vecEntries.end() && it->state != EState::Listed)
        return false;
    const bool bRoom = CountLocked(EState::Queued) + CountLocked(EState::Shown) < kMaxWaiting;
    if (it != m_vecEntries.end())
    {
        if (!bRoom)
            return false;
        it->origin = origin;
        it->state = EState::Queued;
        return true;
    }
    if (!bRoom && CountLocked(EState::Listed) >= kMaxListed)
        return false;
    m_vecEntries.push_back({origin, std::move(site), bRoom ? EState::Queued : EState::Listed});
    return bRoom;
}

std::optional<std::string> COriginQuestions::Next()
{
    std::lock_guard<std::mutex> guard(m_lock);
    for (SEntry& e : m_vecEntries)
        if (e.state == EState::Shown)
            e.state = EState::Closed;
    for (SEntry& e : m_vecEntries)
        if (e.state == EState::Queued)
        {
            e.state = EState::Shown;
            return e.origin;
        }
    return std::nullopt;
}

// Allowed, the site is served from the settings now and leaves the list;
// refused, it stays listed and is not asked again in this run.
void COriginQuestions::Answered(const std::string& origin, bool bAllow)
{
    std::lock_guard<std::mutex> guard(m_lock);
    auto it =
        std::find_if(m_vecEntries.begin(), m_vecEntries.end(), [&](const SEntry& e) { return e.origin == origin; });
    if (it == m_vecEntries.end())
        return;
    if (!bAllow)
    {
        it->state = EState::Closed;
        return;
    }
    m_setAllowedSites.insert(it->site);
    m_vecEntries.erase(it);
}

std::vector<std::string> COriginQuestions::Unanswered() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<std::string> origins;
    origins.reserve(m_vecEntries.size());
    for (const SEntry& e : m_vecEntries)
        origins.push_back(e.origin);
    return origins;
}
