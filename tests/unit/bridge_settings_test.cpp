// The bridge's settings file: what we write we read back, and a file that
// is not wholly ours is no settings at all.
#include "bridge/bridge_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

KxBridgeSettings Sample()
{
    KxBridgeSettings settings;
    settings.bEnabled = true;
    settings.nPort = 40000;
    settings.origins = {"https://desk.example.com", "http://localhost:3000"};
    settings.token = "00112233445566778899aabbccddeeff";
    settings.nCardLifetimeSec = 300;
    settings.hotkey = KxHotkey{kHotkeyShift, 0x78};  // Shift+F9
    settings.typeTemplate = u8"{姓名}{Tab}{身份证号}";
    settings.bAutoSave = true;
    return settings;
}

TEST(BridgeSettings, WhatIsWrittenIsReadBack)
{
    KxBridgeSettings noOrigins = Sample();
    noOrigins.origins.clear();
    noOrigins.token.clear();
    for (const KxBridgeSettings& settings : {KxBridgeSettings(), Sample(), noOrigins})
    {
        const std::string text = FormatBridgeSettings(settings);
        const std::optional<KxBridgeSettings> read = ParseBridgeSettings(text);
        ASSERT_TRUE(read.has_value()) << text;
        EXPECT_EQ(*read, settings) << text;
    }
    EXPECT_EQ(FormatBridgeSettings(Sample()), "# Karovex desk bridge\r\nbridge=on\r\nport=40000\r\n"
                                              "origin=https://desk.example.com\r\norigin=http://localhost:3000\r\n"
                                              "token=00112233445566778899aabbccddeeff\r\ncard_lifetime=300\r\n"
                                              "hotkey=shift+f9\r\n"
                                              "type_template="
                                              u8"{姓名}{Tab}{身份证号}"
                                              "\r\n"
                                              "auto_save=on\r\n");
    // Typing off is kept as such, not taken back to the default.
    KxBridgeSettings noHotkey;
    noHotkey.hotkey = KxHotkey{};
    EXPECT_EQ(ParseBridgeSettings(FormatBridgeSettings(noHotkey)), noHotkey);
}

TEST(BridgeSettings, EveryFieldCountsInEquality)
{
    const KxBridgeSettings base = Sample();
    KxBridgeSettings changed[8] = {base, base, base, base, base, base, base, base};
    changed[0].bEnabled = false;
    changed[1].nPort = 40001;
    changed[2].origins.pop_back();
    changed[3].token.clear();
    changed[4].nCardLifetimeSec = 301;
    changed[5].hotkey.nKey = 0x79;
    changed[6].typeTemplate += "x";
    changed[7].bAutoSave = false;
    for (const KxBridgeSettings& other : changed)
        EXPECT_NE(other, base);
    EXPECT_EQ(Sample(), base);
}

KxBridgeSettings Make(bool bOn, int nPort, std::vector<std::string> origins, std::string token, int nLifetime)
{
    KxBridgeSettings settings;
    settings.bEnabled = bOn;
    settings.nPort = nPort;
    settings.origins = std::move(origins);
    settings.token = std::move(token);
    settings.nCardLifetimeSec = nLifetime;
    return settings;
}

KxBridgeSettings Keyboard(KxHotkey hotkey, std::string typeTemplate, bool bAutoSave)
{
    KxBridgeSettings settings;
    settings.hotkey = hotkey;
    settings.typeTemplate = std::move(typeTemplate);
    settings.bAutoSave = bAutoSave;
    return settings;
}

TEST(BridgeSettings, HandEditedFilesThatStillHold)
{
    constexpr int kPort = kDefaultBridgePort, kLife = kDefaultCardLifetimeSec;
    const std::pair<std::string, KxBridgeSettings> cases[] = {
        {"", KxBridgeSettings()},
        {"\xEF\xBB\xBF"
         "bridge=on\n",
         Make(true, kPort, {}, "", kLife)},
        {"# a comment\n; another\n\n  \r\nport=1024\r\n", Make(false, 1024, {}, "", kLife)},
        {"port = 65535 \ncard_lifetime=10", Make(false, 65535, {}, "", 10)},
        {"card_lifetime=3600\nfuture_key=anything at all\n", Make(false, kPort, {}, "", 3600)},
        // Typed origins are normalised and their copies collapse.
        {"origin=HTTPS://Desk.Example.com:443/\norigin=https://desk.example.com\norigin=http://[::1]:8080\n",
         Make(false, kPort, {"https://desk.example.com", "http://[::1]:8080"}, "", kLife)},
        {"token=" + std::string(128, 'F') + "\n", Make(false, kPort, {}, std::string(128, 'F'), kLife)},
        {"token=\n", KxBridgeSettings()},
    };
    for (const auto& [text, expected] : cases)
    {
        const std::optional<KxBridgeSettings> read = ParseBridgeSettings(text);
        ASSERT_TRUE(read.has_value()) << text;
        EXPECT_EQ(*read, expected) << text;
    }
}

TEST(BridgeSettings, AFileNotWhollyOursIsBroken)
{
    const std::string cases[] = {
        "bridge=on\nthis line is no setting\n",
        "=on\n",
        "bridge=yes\n",
        "bridge=ON\n",
        "bridge=\n",
        "port=1023\n",
        "port=65536\n",
        "port=+2000\n",
        "port=2000x\n",
        "port=\n",
        "port=99999999999999999999\n",
        "card_lifetime=9\n",
        "card_lifetime=3601\n",
        "origin=https://desk.example.com/app\n",
        "origin=null\n",
        "origin=\n",
        "token=" + std::string(31, 'a') + "\n",
        "token=" + std::string(129, 'a') + "\n",
        "token=" + std::string(31, 'a') + "g\n",
        "bridge=on\nbridge=off\n",  // which was meant?
        "port=2000\nport=2000\n",
        "hotkey=ctrl+alt+i\nhotkey=ctrl+alt+j\n",
        "auto_save=on\nauto_save=off\n",
        "\xEF\xBB\xBF\xEF\xBB\xBF"
        "bridge=on\n",
    };
    for (const std::string& text : cases)
        EXPECT_FALSE(ParseBridgeSettings(text).has_value()) << text;
}

// A keyboard value this program cannot use switches that much off and
// keeps the bridge's settings.
TEST(BridgeSettings, AKeyboardValueNotKnownFallsBackAndKeepsTheRest)
{
    const std::string bridge = "bridge=on\nport=40000\norigin=https://desk.example.com\n";
    const std::pair<std::string, KxBridgeSettings> cases[] = {
        {"hotkey=i\n", Keyboard(KxHotkey{}, kTypeTemplates[0], false)},  // would take a letter from every program
        {"hotkey=ctrl+numpad1\n", Keyboard(KxHotkey{}, kTypeTemplates[0], false)},
        {"hotkey=ctrl+v\n", Keyboard(KxHotkey{}, kTypeTemplates[0], false)},  // would type the card on every paste
        {"hotkey=f9\n", Keyboard(KxHotkey{}, kTypeTemplates[0], false)},
        {"hotkey=\n", Keyboard(KxHotkey{}, kTypeTemplates[0], false)},
        {"hotkey = Alt+Ctrl+K \n", Keyboard({kHotkeyCtrl | kHotkeyAlt, 'K'}, kTypeTemplates[0], false)},
        {"auto_save=yes\n", Keyboard(kDefaultHotkey, kTypeTemplates[0], false)},
        {"type_template=\n", Keyboard(kDefaultHotkey, kTypeTemplates[0], false)},
        {"type_template=\x01{Tab}\n", Keyboard(kDefaultHotkey, kTypeTemplates[0], false)},
        {"type_template=\xC3\n", Keyboard(kDefaultHotkey, kTypeTemplates[0], false)},  // no UTF-8
        {std::string("type_template=  ") + u8"{姓名}" + " \nauto_save=on\n",
         Keyboard(kDefaultHotkey, u8"{姓名}", true)},
    };
    for (const auto& [keys, keyboard] : cases)
    {
        const std::optional<KxBridgeSettings> read = ParseBridgeSettings(bridge + keys);
        ASSERT_TRUE(read.has_value()) << keys;
        KxBridgeSettings expected = keyboard;
        expected.bEnabled = true;
        expected.nPort = 40000;
        expected.origins = {"https://desk.example.com"};
        EXPECT_EQ(*read, expected) << keys;
    }
}

// Blanks at a template's ends would not survive the file: such a template
// is never kept.
TEST(BridgeSettings, WhatTheWindowMayKeepIsReadBackWhole)
{
    for (const char* tmpl : {u8" {姓名}", u8"{姓名} ", "   "})
        EXPECT_FALSE(IsTemplateText(tmpl)) << tmpl;
    KxBridgeSettings settings;
    settings.typeTemplate = u8"号 {身份证号}{Tab}";
    EXPECT_EQ(ParseBridgeSettings(FormatBridgeSettings(settings)), settings);
}

}  // namespace
