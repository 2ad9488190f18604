// Base64 with the standard alphabet and padding (RFC 4648, section 4), for
// the holder photo in the bridge's JSON.
#pragma once

#include <string>
#include <string_view>

std::string Base64Encode(std::string_view bytes);
