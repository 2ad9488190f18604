// Web origins as the operator types them into the settings and as a
// browser sends them: "scheme://host[:port]".
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The origin as a browser serialises it, or none when the text is not an
// http or https origin we accept. Scheme and host go to lower case; the
// default port (80, 443) goes; an IPv6 address is written as browsers write
// it ("[::1]"); one trailing "/" is dropped. Refused: any other path, a
// query, a fragment, user information, an empty or non-ASCII host (the
// operator types the xn-- form), a name ending in a number that is not a
// plain dotted IPv4 address, a port outside 1..65535, "null".
std::optional<std::string> NormaliseOrigin(std::string_view typed);

// A normalised origin of the https scheme.
bool IsHttpsOrigin(std::string_view origin);
