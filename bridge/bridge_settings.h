// The desk bridge's settings and their file, settings.ini in the user's
// application data folder (Karovex\settings.ini): "key=value" lines, UTF-8.
// The file also keeps the hotkey that types the card into another program
// and the automatic save: they share the bridge's card lifetime and log.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "typing/hotkey.h"
#include "typing/type_template.h"

// The port the bridge listens on unless the operator chooses another.
inline constexpr int kDefaultBridgePort = 37216;
// How long a card read is handed over, by default (seconds).
inline constexpr int kDefaultCardLifetimeSec = 120;
// The bounds a port and a lifetime must keep, from the file or a policy.
inline constexpr int kMinBridgePort = 1024;  // below it a port is the system's
inline constexpr int kMaxBridgePort = 65535;
inline constexpr int kMinCardLifetimeSec = 10;
inline constexpr int kMaxCardLifetimeSec = 3600;

struct KxBridgeSettings
{
    bool bEnabled = false;
    int nPort = kDefaultBridgePort;
    std::vector<std::string> origins;                // allowed web origins, normalised
    std::string token;                               // hex; empty until one is made
    int nCardLifetimeSec = kDefaultCardLifetimeSec;  // the hotkey's limit too
    KxHotkey hotkey = kDefaultHotkey;                // none: typing off
    std::string typeTemplate = kTypeTemplates[0];    // UTF-8
    bool bAutoSave = false;                          // every good read saved

    bool operator==(const KxBridgeSettings& other) const;
    bool operator!=(const KxBridgeSettings& other) const { return !(*this == other); }
};

// Which settings an administrator's policy decides: their controls in the
// settings window are disabled and say so, and what the operator applies
// leaves them as the policy has them.
struct KxSettingsLocks
{
    bool bEnabled = false;
    bool bPort = false;
    bool bOrigins = false;
    bool bLifetime = false;
    bool bHotkey = false;
    bool bTemplate = false;
    bool bAutoSave = false;

    bool Any() const { return bEnabled || bPort || bOrigins || bLifetime || bHotkey || bTemplate || bAutoSave; }
};

// None when the text is not a settings file we wrote (a line that is not
// key=value, a value of the bridge's out of range, an origin that does not
// parse). Unknown keys are kept out but are no fault (a newer program may
// add some); neither is a keyboard value we do not know, which falls back.
std::optional<KxBridgeSettings> ParseBridgeSettings(std::string_view text);
std::string FormatBridgeSettings(const KxBridgeSettings& settings);
