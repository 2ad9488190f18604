// The administrator's policies against the user's settings: which values
// count (the machine's before the user's, the settings file's bounds), what
// they lock, and what the user's file keeps meanwhile.
#include "bridge/settings_policy.h"

#include <gtest/gtest.h>

#include "settings_print.h"

#include <ostream>
#include <string>
#include <vector>

namespace
{

using Items = std::vector<std::string>;

KxBridgeSettings Own()
{
    KxBridgeSettings own;
    own.bEnabled = false;
    own.nPort = 40000;
    own.origins = {"https://own.example"};
    own.token = "00112233445566778899aabbccddeeff";
    own.nCardLifetimeSec = 300;
    own.hotkey = {kHotkeyCtrl | kHotkeyAlt, 'K'};
    own.typeTemplate = kTypeTemplates[1];
    own.bAutoSave = false;
    return own;
}

// The settings locked, one letter each: Enabled, Port, Origins, Lifetime,
// Hotkey, Template, Auto save.
void ExpectLocks(const KxSettingsLocks& locks, const std::string& locked)
{
    const auto has = [&](char c) { return locked.find(c) != std::string::npos; };
    EXPECT_EQ(locks.bEnabled, has('E'));
    EXPECT_EQ(locks.bPort, has('P'));
    EXPECT_EQ(locks.bOrigins, has('O'));
    EXPECT_EQ(locks.bLifetime, has('L'));
    EXPECT_EQ(locks.bHotkey, has('H'));
    EXPECT_EQ(locks.bTemplate, has('T'));
    EXPECT_EQ(locks.bAutoSave, has('A'));
}

struct Case
{
    const char* pszCase;
    KxPolicyValues machine;
    KxPolicyValues user;
    void (*expect)(KxBridgeSettings&);  // the user's settings as the policies change them
    const char* pszLocked;
};

void Unchanged(KxBridgeSettings&) {}

TEST(SettingsPolicy, UsableValuesTakeThePlaceOfTheUsersAndLockThem)
{
    const Case cases[] = {
        {"no policy", {}, {}, Unchanged, ""},
        {"bridge on", {{kPolicyBridgeEnabled, 1u}}, {}, [](KxBridgeSettings& s) { s.bEnabled = true; }, "E"},
        {"bridge off, as the user has it, still locked", {{kPolicyBridgeEnabled, 0u}}, {}, Unchanged, "E"},
        {"every setting",
         {{kPolicyBridgeEnabled, 1u},
          {kPolicyBridgePort, 41000u},
          {kPolicyAllowedOrigins, Items{"https://desk.example"}},
          {kPolicyCardLifetime, 60u},
          {kPolicyTypingHotkey, std::string("Ctrl+Alt+J")},
          {kPolicyTypingTemplate, std::string(u8"{姓名}{Tab}{身份证号}")},
          {kPolicyAutoSave, 1u}},
         {},
         [](KxBridgeSettings& s) {
             s = {true,
                  41000,
                  {"https://desk.example"},
                  s.token,
                  60,
                  {kHotkeyCtrl | kHotkeyAlt, 'J'},
                  u8"{姓名}{Tab}{身份证号}",
                  true};
         },
         "EPOLHTA"},
        {"the bounds, inclusive",
         {{kPolicyBridgePort, 1024u}, {kPolicyCardLifetime, 3600u}},
         {},
         [](KxBridgeSettings& s) { s.nPort = 1024, s.nCardLifetimeSec = 3600; },
         "PL"},
        {"the other bounds",
         {{kPolicyBridgePort, 65535u}, {kPolicyCardLifetime, 10u}},
         {},
         [](KxBridgeSettings& s) { s.nPort = 65535, s.nCardLifetimeSec = 10; },
         "PL"},
        {"typing switched off",
         {{kPolicyTypingHotkey, std::string("none")}},
         {},
         [](KxBridgeSettings& s) { s.hotkey = {}; },
         "H"},
        {"origins normalised, unusable and repeated ones dropped",
         {{kPolicyAllowedOrigins, Items{"HTTPS://Desk.Example/", "desk.example", "", "http://127.0.0.1:8080",
                                        "https://desk.example:443", "null", "https://x.example/path"}}},
         {},
         [](KxBridgeSettings& s) {
             s.origins = {"https://desk.example", "http://127.0.0.1:8080"};
         },
         "O"},
        {"a list with nothing usable allows no origin",
         {{kPolicyAllowedOrigins, Items{"not an origin"}}},
         {},
         [](KxBridgeSettings& s) { s.origins.clear(); },
         "O"},
        {"an empty list likewise",
         {{kPolicyAllowedOrigins, Items{}}},
         {},
         [](KxBridgeSettings& s) { s.origins.clear(); },
         "O"},
        {"the user's scope alone",
         {},
         {{kPolicyBridgePort, 42000u}, {kPolicyAutoSave, 1u}},
         [](KxBridgeSettings& s) { s.nPort = 42000, s.bAutoSave = true; },
         "PA"},
        {"the machine's before the user's, value by value",
         {{kPolicyBridgePort, 41000u}},
         {{kPolicyBridgePort, 42000u}, {kPolicyCardLifetime, 30u}},
         [](KxBridgeSettings& s) { s.nPort = 41000, s.nCardLifetimeSec = 30; },
         "PL"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszCase);
        KxBridgeSettings expected = Own();
        c.expect(expected);
        const KxPolicySettings effective = EffectiveSettings(Own(), MergePolicies(c.machine, c.user));
        EXPECT_EQ(effective.settings, expected);
        ExpectLocks(effective.locks, c.pszLocked);
    }
}

// As Chromium has it: a value that cannot be used is ignored as if absent,
// and the setting stays the user's, unlocked. The machine's value still
// hides the user's scope: the machine's administrator has spoken.
TEST(SettingsPolicy, ValuesOfTheWrongTypeOrOutOfBoundsAreIgnored)
{
    const Case cases[] = {
        {"switches are 0 or 1", {{kPolicyBridgeEnabled, 2u}, {kPolicyAutoSave, 0xFFFFFFFFu}}, {}, Unchanged, ""},
        {"a switch as text", {{kPolicyBridgeEnabled, std::string("1")}}, {}, Unchanged, ""},
        {"a registry type no policy has", {{kPolicyBridgeEnabled, KxPolicyValue()}}, {}, Unchanged, ""},
        {"ports", {{kPolicyBridgePort, 1023u}}, {{kPolicyCardLifetime, 9u}}, Unchanged, ""},
        {"above", {{kPolicyBridgePort, 65536u}, {kPolicyCardLifetime, 3601u}}, {}, Unchanged, ""},
        {"far above", {{kPolicyBridgePort, 0xFFFFFFFFu}, {kPolicyCardLifetime, 0x80000010u}}, {}, Unchanged, ""},
        {"a number as text", {{kPolicyBridgePort, std::string("41000")}}, {}, Unchanged, ""},
        {"origins as one text", {{kPolicyAllowedOrigins, std::string("https://desk.example")}}, {}, Unchanged, ""},
        {"hotkeys refused everywhere", {{kPolicyTypingHotkey, std::string("ctrl+v")}}, {}, Unchanged, ""},
        {"a bare function key", {{kPolicyTypingHotkey, std::string("f9")}}, {}, Unchanged, ""},
        {"no hotkey's name", {{kPolicyTypingHotkey, std::string("ctrl+alt+numpad1")}}, {}, Unchanged, ""},
        {"a hotkey as a number", {{kPolicyTypingHotkey, 0x0349u}}, {}, Unchanged, ""},
        {"an empty template", {{kPolicyTypingTemplate, std::string()}}, {}, Unchanged, ""},
        {"a template with a control character",
         {{kPolicyTypingTemplate, std::string(u8"{姓名}\r\n")}},
         {},
         Unchanged,
         ""},
        {"the machine's unusable value hides the user's",
         {{kPolicyBridgePort, 80u}},
         {{kPolicyBridgePort, 42000u}},
         Unchanged,
         ""},
        {"names outside the table mean nothing", {{"Retention", 30u}, {"bridgeenabled", 1u}}, {}, Unchanged, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszCase);
        const KxPolicySettings effective = EffectiveSettings(Own(), MergePolicies(c.machine, c.user));
        EXPECT_EQ(effective.settings, Own());
        ExpectLocks(effective.locks, c.pszLocked);
    }
}

// 确定 sends every field; the locked ones stay as the policy has them in
// what the program follows, and as the user had them in the user's file.
TEST(SettingsPolicy, WhatTheOperatorAppliesChangesOnlyWhatIsNotLocked)
{
    const KxPolicyValues policies = {{kPolicyBridgeEnabled, 1u},
                                     {kPolicyAllowedOrigins, Items{"https://desk.example"}},
                                     {kPolicyTypingHotkey, std::string("none")}};
    const KxPolicySettings before = EffectiveSettings(Own(), policies);

    KxBridgeSettings applied = before.settings;  // as the window shows them, then edited
    applied.bEnabled = false;
    applied.origins.push_back("https://sneaked.example");
    applied.hotkey = kDefaultHotkey;
    applied.nPort = 43000;
    applied.token = "ffeeddccbbaa99887766554433221100";
    applied.bAutoSave = true;

    const KxBridgeSettings own = OwnSettingsAfter(Own(), applied, before.locks);
    KxBridgeSettings expectedOwn = Own();
    expectedOwn.nPort = 43000;
    expectedOwn.token = applied.token;
    expectedOwn.bAutoSave = true;
    EXPECT_EQ(own, expectedOwn);

    const KxPolicySettings after = EffectiveSettings(own, policies);
    KxBridgeSettings expectedEffective = expectedOwn;
    expectedEffective.bEnabled = true;
    expectedEffective.origins = {"https://desk.example"};
    expectedEffective.hotkey = {};
    EXPECT_EQ(after.settings, expectedEffective);

    // The policy withdrawn: the user's own choices are back.
    EXPECT_EQ(EffectiveSettings(own, {}).settings, expectedOwn);
    // Nothing locked: what was applied is what is kept.
    EXPECT_EQ(OwnSettingsAfter(Own(), applied, KxSettingsLocks()), applied);
}

}  // namespace
