// What the administrator's policies make of the user's settings: a usable
// policy value takes the place of the user's and locks its setting; one
// of the wrong type or out of the settings file's bounds is ignored, as if
// absent, so that a slip in a policy never stops the desk.
#pragma once

#include "bridge/bridge_settings.h"
#include "policy/policy_values.h"

struct KxPolicySettings
{
    KxBridgeSettings settings;  // what the program follows
    KxSettingsLocks locks;      // which of them the policies decide
};

// A list of origins, once present, locks the origins to its usable items
// (none, if none is): an administrator who lists origins means no others.
KxPolicySettings EffectiveSettings(const KxBridgeSettings& own, const KxPolicyValues& policies);

// The user's own settings after the operator applied settings: what was
// applied for the settings not locked, the user's own for those locked, so
// that a policy withdrawn later gives the user back what they had chosen.
KxBridgeSettings OwnSettingsAfter(const KxBridgeSettings& own, const KxBridgeSettings& applied,
                                  const KxSettingsLocks& locks);
