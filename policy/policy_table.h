// The administrator's policies Karovex reads: one registry value per
// setting under SOFTWARE\Policies\Karovex, in HKEY_LOCAL_MACHINE (the
// machine's, which wins) and HKEY_CURRENT_USER (Group Policy's for the
// user; users cannot write there). The ADMX template shipped in
// packaging/policies defines exactly these, under the same key and names.
#pragma once

#include <cstddef>

// The key below HKLM and HKCU.
inline constexpr char kPolicyKey[] = "SOFTWARE\\Policies\\Karovex";

enum class KxPolicyType
{
    Dword,   // REG_DWORD; switches are 0 or 1
    String,  // REG_SZ
    List,    // a subkey of the same name whose REG_SZ values "1", "2", ... are the items
};

struct KxPolicyDef
{
    const char* pszName;  // the value's (or the list's subkey's) name
    KxPolicyType type;
};

inline constexpr char kPolicyBridgeEnabled[] = "BridgeEnabled";
inline constexpr char kPolicyBridgePort[] = "BridgePort";
inline constexpr char kPolicyAllowedOrigins[] = "BridgeAllowedOrigins";
inline constexpr char kPolicyCardLifetime[] = "CardLifetimeSeconds";
inline constexpr char kPolicyTypingHotkey[] = "TypingHotkey";
inline constexpr char kPolicyTypingTemplate[] = "TypingTemplate";
inline constexpr char kPolicyAutoSave[] = "AutoSaveEnabled";

inline constexpr KxPolicyDef kPolicies[] = {
    {kPolicyBridgeEnabled, KxPolicyType::Dword}, {kPolicyBridgePort, KxPolicyType::Dword},
    {kPolicyAllowedOrigins, KxPolicyType::List}, {kPolicyCardLifetime, KxPolicyType::Dword},
    {kPolicyTypingHotkey, KxPolicyType::String}, {kPolicyTypingTemplate, KxPolicyType::String},
    {kPolicyAutoSave, KxPolicyType::Dword},
};
