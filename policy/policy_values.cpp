#include "policy/policy_values.h"

namespace
{

template <typename T>
std::optional<T> Take(const KxPolicyValues& values, std::string_view name)
{
    const auto found = values.find(name);
    if (found == values.end())
        return std::nullopt;
    const T* pValue = std::get_if<T>(&found->second);
    return pValue ? std::optional<T>(*pValue) : std::nullopt;
}

}  // namespace

KxPolicyValues MergePolicies(const KxPolicyValues& machine, const KxPolicyValues& user)
{
    KxPolicyValues merged = machine;
    merged.insert(user.begin(), user.end());  // keeps what the machine has
    return merged;
}

std::optional<std::uint32_t> PolicyDword(const KxPolicyValues& values, std::string_view name)
{
    return Take<std::uint32_t>(values, name);
}

std::optional<std::string> PolicyString(const KxPolicyValues& values, std::string_view name)
{
    return Take<std::string>(values, name);
}

std::optional<std::vector<std::string>> PolicyList(const KxPolicyValues& values, std::string_view name)
{
    return Take<std::vector<std::string>>(values, name);
}
