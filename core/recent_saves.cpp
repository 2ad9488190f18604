#include "core/recent_saves.h"

#include <algorithm>

bool CRecentSaves::SavedWithin(const std::string& strIdNumber, Clock::time_point now) const
{
    return std::any_of(m_saves.begin(), m_saves.end(),
                       [&](const auto& save) { return save.first == strIdNumber && now - save.second < kWithin; });
}

void CRecentSaves::NoteSaved(const std::string& strIdNumber, Clock::time_point now)
{
    m_saves.erase(std::remove_if(m_saves.begin(), m_saves.end(),
                                 [&](const auto& save) {
                                     return save.first == strIdNumber || now - save.second >= kWithin;
                                 }),
                  m_saves.end());
    m_saves.emplace_back(strIdNumber, now);
}
