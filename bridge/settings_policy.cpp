#include "bridge/settings_policy.h"

#include <algorithm>

#include "bridge/origin.h"
#include "typing/hotkey.h"
#include "typing/type_template.h"

namespace
{

std::optional<bool> Switch(const KxPolicyValues& policies, const char* pszName)
{
    const std::optional<std::uint32_t> n = PolicyDword(policies, pszName);
    if (!n || *n > 1)
        return std::nullopt;
    return *n == 1;
}

std::optional<int> Number(const KxPolicyValues& policies, const char* pszName, int nMin, int nMax)
{
    const std::optional<std::uint32_t> n = PolicyDword(policies, pszName);
    if (!n || *n < static_cast<std::uint32_t>(nMin) || *n > static_cast<std::uint32_t>(nMax))
        return std::nullopt;
    return static_cast<int>(*n);
}

std::vector<std::string> UsableOrigins(const std::vector<std::string>& items)
{
    std::vector<std::string> origins;
    for (const std::string& item : items)
    {
        const std::optional<std::string> origin = NormaliseOrigin(item);
        if (origin && std::find(origins.begin(), origins.end(), *origin) == origins.end())
            origins.push_back(*origin);
    }
    return origins;
}

// The policy's value in place of the user's, when there is a usable one.
template <typename T>
void Take(const std::optional<T>& policy, T& setting, bool& bLocked)
{
    if (!policy)
        return;
    setting = *policy;
    bLocked = true;
}

}  // namespace

KxPolicySettings EffectiveSettings(const KxBridgeSettings& own, const KxPolicyValues& policies)
{
    KxPolicySettings effective{own, {}};
    KxBridgeSettings& settings = effective.settings;
    KxSettingsLocks& locks = effective.locks;
    Take(Switch(policies, kPolicyBridgeEnabled), settings.bEnabled, locks.bEnabled);
    Take(Number(policies, kPolicyBridgePort, kMinBridgePort, kMaxBridgePort), settings.nPort, locks.bPort);
    if (const std::optional<std::vector<std::string>> items = PolicyList(policies, kPolicyAllowedOrigins))
        Take(std::optional<std::vector<std::string>>(UsableOrigins(*items)), settings.origins, locks.bOrigins);
    Take(Number(policies, kPolicyCardLifetime, kMinCardLifetimeSec, kMaxCardLifetimeSec), settings.nCardLifetimeSec,
         locks.bLifetime);
    if (const std::optional<std::string> text = PolicyString(policies, kPolicyTypingHotkey))
        Take(ParseHotkey(*text), settings.hotkey, locks.bHotkey);
    if (const std::optional<std::string> text = PolicyString(policies, kPolicyTypingTemplate))
        Take(IsTemplateText(*text) ? text : std::nullopt, settings.typeTemplate, locks.bTemplate);
    Take(Switch(policies, kPolicyAutoSave), settings.bAutoSave, locks.bAutoSave);
    return effective;
}

KxBridgeSettings OwnSettingsAfter(const KxBridgeSettings& own, const KxBridgeSettings& applied,
                                  const KxSettingsLocks& locks)
{
    KxBridgeSettings kept = applied;
    const auto keep = [](bool bLocked, auto& setting, const auto& ownValue) {
        if (bLocked)
            setting = ownValue;
    };
    keep(locks.bEnabled, kept.bEnabled, own.bEnabled);
    keep(locks.bPort, kept.nPort, own.nPort);
    keep(locks.bOrigins, kept.origins, own.origins);
    keep(locks.bLifetime, kept.nCardLifetimeSec, own.nCardLifetimeSec);
    keep(locks.bHotkey, kept.hotkey, own.hotkey);
    keep(locks.bTemplate, kept.typeTemplate, own.typeTemplate);
    keep(locks.bAutoSave, kept.bAutoSave, own.bAutoSave);
    return kept;
}
