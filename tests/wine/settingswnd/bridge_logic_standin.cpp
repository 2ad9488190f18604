// Stand-ins for the bridge's origin and masking rules, which are tested
// with the bridge: here they need only be predictable. An origin is
// http(s)://host[:port] in any case, with an optional trailing slash.
#include "settingswnd/BridgeLogic.h"

#include <algorithm>
#include <cctype>

std::optional<std::string> NormaliseOrigin(std::string_view text)
{
    std::string origin(text);
    std::transform(origin.begin(), origin.end(), origin.begin(), [](unsigned char c) { return std::tolower(c); });
    if (!origin.empty() && origin.back() == '/')
        origin.pop_back();
    const size_t nHost = origin.rfind("://");
    const std::string scheme = nHost == std::string::npos ? "" : origin.substr(0, nHost);
    if ((scheme != "http" && scheme != "https") || origin.size() == nHost + 3)
        return std::nullopt;
    if (origin.find_first_of(" /?#", nHost + 3) != std::string::npos)
        return std::nullopt;
    return origin;
}

std::string MaskIdNumber(std::string_view idNumber)
{
    if (idNumber.size() <= 8)
        return std::string(idNumber);
    return std::string(idNumber.substr(0, 4)) + std::string(idNumber.size() - 8, '*') +
           std::string(idNumber.substr(idNumber.size() - 4));
}
