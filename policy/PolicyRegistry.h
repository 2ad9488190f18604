// The administrator's policies from the registry: kPolicyKey under
// HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER, where only an administrator
// (or Group Policy on their behalf) can write.
#pragma once

#include <windows.h>

#include "policy/policy_values.h"

// The table's values under kPolicyKey in one hive, in its 64-bit view (what
// an installer or Group Policy writes, read by the x86 build too). A key or
// value that cannot be read is no policy.
KxPolicyValues ReadPolicies(HKEY hRoot);

// The machine's policies merged with the user's (MergePolicies).
KxPolicyValues ReadMachineAndUserPolicies();
