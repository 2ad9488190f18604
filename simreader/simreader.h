// The simulated reader's state behind the five library calls. The program
// reads cards on a worker thread and saves on its UI thread, so every call
// takes m_lock; nothing here calls back into the program, so holding it
// across file writes cannot deadlock with the program's own threads.
#pragma once

#include <windows.h>

#include <array>
#include <optional>
#include <string>
#include <unordered_set>

#include "card.h"
#include "image.h"
#include "scenario.h"

class CSimReader
{
public:
    static CSimReader& Instance();
    void SetModule(HMODULE module) { m_hModule = module; }

    int Init();
    int ReadCard();
    // Points into m_pool: valid while the library is loaded, whatever
    // other threads do meanwhile.
    const wchar_t* GetPropValue(const wchar_t* key);
    int SaveIDCard(const wchar_t* path);
    int Unit();

private:
    class CLock;
    bool LoadScenario(std::wstring& error);
    void OpenLog();
    void TakeCard(const sim::Card& card);

    SRWLOCK m_lock = SRWLOCK_INIT;
    HMODULE m_hModule = nullptr;
    bool m_bReady = false;  // VXRC_Init succeeded and VXRC_Unit not yet called
    sim::Scenario m_scenario;
    std::wstring m_strScenarioDir;  // base of the scenario's relative paths
    size_t m_nNextStep = 0;
    bool m_bHasCard = false;
    sim::Card m_card;                                             // read last
    std::array<const std::wstring*, sim::kPropCount> m_values{};  // of m_card, in m_pool; null: missing
    // Every value handed out, never changed or freed until unload: a caller
    // may go on reading one while another thread reads the next card.
    // Distinct values only, so it is bounded by the scenarios' cards.
    std::unordered_set<std::wstring> m_pool;
    sim::Image m_photo;  // of m_card, for the record image
};
