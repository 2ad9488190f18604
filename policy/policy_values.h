// The administrator's policies as read: per name in kPolicies the value
// found under the policy key, if any. Which of them count, and what they
// mean for the settings, is the bridge's to say (bridge/settings_policy.h).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "policy/policy_table.h"

// A REG_DWORD, a REG_SZ (in UTF-8) or a list's items (UTF-8, in the order
// of their numbers); monostate for a value of any other registry type,
// which is there but cannot be used.
using KxPolicyValue = std::variant<std::monostate, std::uint32_t, std::string, std::vector<std::string>>;

// By the table's names; a name absent is no policy.
using KxPolicyValues = std::map<std::string, KxPolicyValue, std::less<>>;

// The machine's values, and the user's for the names the machine has none
// of: the machine's wins by being there, as Group Policy has it, even when
// it turns out to be unusable (the setting is then no policy's).
KxPolicyValues MergePolicies(const KxPolicyValues& machine, const KxPolicyValues& user);

// One value of the kind asked for; none when absent or of another kind.
std::optional<std::uint32_t> PolicyDword(const KxPolicyValues& values, std::string_view name);
std::optional<std::string> PolicyString(const KxPolicyValues& values, std::string_view name);
std::optional<std::vector<std::string>> PolicyList(const KxPolicyValues& values, std::string_view name);
