// The desk bridge's plain logic that the operator's windows use. Defined
// with the bridge (the origin rules and the hand-over log's masking); the
// same declarations as there, so that either header may be included.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// An origin as typed ("HTTPS://Desk.Example.com:443/") in the one form the
// bridge compares ("https://desk.example.com"); none when it is no origin.
std::optional<std::string> NormaliseOrigin(std::string_view text);
// An identity number as the hand-over log shows it: "4403**********002X".
std::string MaskIdNumber(std::string_view idNumber);
