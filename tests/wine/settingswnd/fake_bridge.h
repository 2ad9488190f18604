// A desk bridge that only remembers: what it was told to apply and
// answered, and what the test says its state is; an origin allowed leaves
// the unanswered ones and joins the settings, as the bridge has it. A
// hotkey host likewise.
#pragma once

#include <algorithm>
#include <deque>
#include <utility>

#include "bridge/bridge_control.h"
#include "typing/typing_control.h"

class CFakeBridge : public IBridgeControl
{
public:
    KxBridgeSettings Settings() const override { return m_settings; }
    void Apply(const KxBridgeSettings& settings) override { m_vecApplied.push_back(settings); }
    std::string MakeToken() const override { return m_newToken; }
    KxBridgeStatus Status() const override
    {
        ++m_nStatusCalls;
        return m_status;
    }
    std::vector<KxHandoverRow> RecentHandovers(int nLimit) const override
    {
        m_nLastLimit = nLimit;
        return m_vecHandovers;
    }
    std::optional<std::string> NextQuestion() override
    {
        ++m_nQuestionsTaken;
        if (m_questions.empty())
            return std::nullopt;
        std::string origin = m_questions.front();
        m_questions.pop_front();
        return origin;
    }
    void Answer(const std::string& origin, bool bAllow) override
    {
        m_vecAnswers.emplace_back(origin, bAllow);
        if (!bAllow)
            return;
        m_vecUnanswered.erase(std::remove(m_vecUnanswered.begin(), m_vecUnanswered.end(), origin),
                              m_vecUnanswered.end());
        if (std::find(m_settings.origins.begin(), m_settings.origins.end(), origin) == m_settings.origins.end())
            m_settings.origins.push_back(origin);
    }
    std::vector<std::string> UnansweredOrigins() const override { return m_vecUnanswered; }
    KxSettingsLocks Locks() const override { return m_locks; }

    KxBridgeSettings m_settings;
    KxBridgeStatus m_status;
    std::string m_newToken = "5e11ab1e0000000000000000000000aa";
    std::vector<KxHandoverRow> m_vecHandovers;
    std::deque<std::string> m_questions;
    std::vector<std::string> m_vecUnanswered;
    KxSettingsLocks m_locks;

    std::vector<KxBridgeSettings> m_vecApplied;
    std::vector<std::pair<std::string, bool>> m_vecAnswers;
    mutable int m_nStatusCalls = 0;
    mutable int m_nLastLimit = 0;
    int m_nQuestionsTaken = 0;
};

// Holds what it is given unless told another program has it.
class CFakeHotkeys : public IHotkeyHost
{
public:
    bool TakeHotkey(const KxHotkey& hotkey) override
    {
        m_vecTaken.push_back(hotkey);
        if (m_bRefuse)
            return false;
        m_held = hotkey;
        return true;
    }
    KxHotkey HeldHotkey() const override { return m_held; }

    KxHotkey m_held = kDefaultHotkey;
    bool m_bRefuse = false;
    std::vector<KxHotkey> m_vecTaken;
};
