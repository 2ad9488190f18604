#include "bridge/settings_file_rules.h"

#include <cstdio>

KxSettingsLoad JudgeSettingsFile(KxSettingsRead read, std::string_view text)
{
    KxSettingsLoad load;
    switch (read)
    {
    case KxSettingsRead::Missing:
        break;  // a first run: the defaults, written once there is something to keep
    case KxSettingsRead::Whole:
        if (auto settings = ParseBridgeSettings(text))
            load.settings = *settings;
        else
            load.bSetAside = true;
        break;
    case KxSettingsRead::TooLarge:
        // Never read in part: a cut can leave lines that parse ("port=37216"
        // cut to "port=3721").
        load.bSetAside = true;
        break;
    case KxSettingsRead::Held:
    case KxSettingsRead::Unreadable:
        // The operator's choices are in there and unknown: the defaults would
        // switch the hotkey on for someone who chose none.
        load.settings = LeastBridgeSettings();
        load.bKeepOff = true;
        break;
    }
    return load;
}

KxBridgeSettings LeastBridgeSettings()
{
    KxBridgeSettings settings;
    settings.bEnabled = false;
    settings.hotkey = KxHotkey{};
    settings.bAutoSave = false;
    return settings;
}

KxSettingsRead ReadUnlessHeld(const std::function<KxSettingsRead()>& read, const std::function<void(int)>& sleepMs)
{
    KxSettingsRead result = read();
    for (int nWaited = 0; result == KxSettingsRead::Held && nWaited < kSettingsHeldRetryMs;
         nWaited += kSettingsHeldRetryEveryMs)
    {
        sleepMs(kSettingsHeldRetryEveryMs);
        result = read();
    }
    return result;
}

std::string BrokenCopyName(std::string_view stamp, int nth)
{
    std::string name = "settings.ini.broken-" + std::string(stamp);
    if (nth > 1)
        name += "-" + std::to_string(nth);
    return name;
}

std::string SaveTempName(std::uint32_t processId, std::uint32_t tag)
{
    char sz[64];
    std::snprintf(sz, sizeof sz, "settings.ini.%lu-%08lx.new", static_cast<unsigned long>(processId),
                  static_cast<unsigned long>(tag));
    return sz;
}
