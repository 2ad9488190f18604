// Failures show the settings as their file would.
#pragma once

#include <ostream>

#include "bridge/bridge_settings.h"

inline void PrintTo(const KxBridgeSettings& settings, std::ostream* pOut)
{
    *pOut << FormatBridgeSettings(settings);
}
