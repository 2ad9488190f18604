// The records saved in the last minute, by identity number: an automatic
// save skips a card saved meanwhile (by itself or by the save button), so
// that a card read again at once is not saved twice.
#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

class CRecentSaves
{
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds kWithin{60};

    bool SavedWithin(const std::string& strIdNumber, Clock::time_point now) const;
    void NoteSaved(const std::string& strIdNumber, Clock::time_point now);

private:
    std::vector<std::pair<std::string, Clock::time_point>> m_saves;  // a minute's worth at most
};
