// The user's settings file at start: a file over the limit is never read
// in part, a held or unreadable one gives the least a run can do and is
// left alone, and a held one is tried again for about a second.
#include "bridge/settings_file_rules.h"

#include <gtest/gtest.h>

#include "settings_print.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace
{

// Parses: the bridge on at a port, an origin, a hotkey and the automatic save.
const std::string kChosen = "bridge=on\r\nport=40000\r\norigin=https://desk.example\r\nhotkey=ctrl+alt+k\r\n"
                            "auto_save=on\r\n";

}  // namespace

TEST(SettingsFileRules, EachWayAFileIsFoundGivesItsSettings)
{
    const KxBridgeSettings chosen = *ParseBridgeSettings(kChosen);
    const KxBridgeSettings defaults;
    const struct
    {
        KxSettingsRead read;
        std::string text;
        KxBridgeSettings settings;
        bool bSetAside;
        bool bKeepOff;
    } cases[] = {
        {KxSettingsRead::Missing, "", defaults, false, false},
        {KxSettingsRead::Whole, kChosen, chosen, false, false},
        {KxSettingsRead::Whole, kChosen + "not a setting\r\n", defaults, true, false},
        // Whatever text came with it is not looked at.
        {KxSettingsRead::TooLarge, kChosen, defaults, true, false},
        {KxSettingsRead::Held, kChosen, LeastBridgeSettings(), false, true},
        {KxSettingsRead::Unreadable, kChosen, LeastBridgeSettings(), false, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.read));
        SCOPED_TRACE(c.text);
        const KxSettingsLoad load = JudgeSettingsFile(c.read, c.text);
        EXPECT_EQ(load.settings, c.settings);
        EXPECT_EQ(load.bSetAside, c.bSetAside);
        EXPECT_EQ(load.bKeepOff, c.bKeepOff);
    }
}

// Not the defaults: those switch the hotkey on, which the operator may have
// switched off in the file that could not be read.
TEST(SettingsFileRules, TheLeastIsBridgeOffNoHotkeyNoAutomaticSave)
{
    const KxBridgeSettings least = LeastBridgeSettings();
    EXPECT_FALSE(least.bEnabled);
    EXPECT_TRUE(least.hotkey.IsNone());
    EXPECT_FALSE(least.bAutoSave);
    EXPECT_TRUE(least.origins.empty());
    EXPECT_FALSE(KxBridgeSettings().hotkey.IsNone()) << "the defaults type with Ctrl+Alt+I";
}

TEST(SettingsFileRules, AHeldFileIsTriedAgainForAboutASecond)
{
    using R = KxSettingsRead;
    const struct
    {
        std::vector<R> answers;  // the last one repeats
        R result;
        int nReads;
    } cases[] = {
        {{R::Whole}, R::Whole, 1},
        {{R::Missing}, R::Missing, 1},
        {{R::Unreadable}, R::Unreadable, 1},  // a read error does not go away by waiting
        {{R::Held, R::Held, R::Held, R::Whole}, R::Whole, 4},
        {{R::Held, R::TooLarge}, R::TooLarge, 2},
        {{R::Held}, R::Held, 1 + kSettingsHeldRetryMs / kSettingsHeldRetryEveryMs},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nReads);
        int nReads = 0, nSleptMs = 0;
        const R result = ReadUnlessHeld(
            [&] {
                const std::size_t i = std::min<std::size_t>(nReads++, c.answers.size() - 1);
                return c.answers[i];
            },
            [&](int nMs) { nSleptMs += nMs; });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(nReads, c.nReads);
        EXPECT_EQ(nSleptMs, (nReads - 1) * kSettingsHeldRetryEveryMs);
    }
}

TEST(SettingsFileRules, CopiesAndNewFilesHaveNamesOfTheirOwn)
{
    EXPECT_EQ(BrokenCopyName("20260101-093000", 1), "settings.ini.broken-20260101-093000");
    EXPECT_EQ(BrokenCopyName("20260101-093000", 2), "settings.ini.broken-20260101-093000-2");

    // Two processes, or one process's id used again by another later.
    const std::set<std::string> names = {SaveTempName(100, 0xabcdef01), SaveTempName(101, 0xabcdef01),
                                         SaveTempName(100, 0x12345678)};
    EXPECT_EQ(names.size(), 3u);
    for (const std::string& name : names)
    {
        EXPECT_EQ(name.rfind("settings.ini.", 0), 0u) << name;
        EXPECT_NE(name, "settings.ini.new");
        EXPECT_EQ(name.find("broken"), std::string::npos) << name;
    }
}
