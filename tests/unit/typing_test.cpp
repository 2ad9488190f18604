// Typing the card into another program: the hotkey's forms, the templates
// as keystrokes, the time limit, and the minute an automatic save waits.
#include <gtest/gtest.h>

#include <string>

#include "core/recent_saves.h"
#include "typing/hotkey.h"
#include "typing/shown_card.h"
#include "typing/type_template.h"

namespace
{

constexpr unsigned kF1 = 0x70, kF24 = 0x87;

TEST(Hotkey, FileFormsReadAndWrittenAndShown)
{
    struct Case
    {
        const char* pszRead;
        KxHotkey hotkey;
        const char* pszWritten;
        const char* pszLabel;
    };
    const Case cases[] = {
        {"ctrl+alt+i", kDefaultHotkey, "ctrl+alt+i", "Ctrl+Alt+I"},
        {" Alt + Ctrl + I ", kDefaultHotkey, "ctrl+alt+i", "Ctrl+Alt+I"},
        {"ctrl+shift+7", {kHotkeyCtrl | kHotkeyShift, '7'}, "ctrl+shift+7", "Ctrl+Shift+7"},
        {"win+alt+k", {kHotkeyAlt | kHotkeyWin, 'K'}, "alt+win+k", "Alt+Win+K"},
        {"alt+F1", {kHotkeyAlt, kF1}, "alt+f1", "Alt+F1"},
        {"shift+F24", {kHotkeyShift, kF24}, "shift+f24", "Shift+F24"},
        {"none", {}, "none", ""},
    };
    for (const Case& c : cases)
    {
        const std::optional<KxHotkey> read = ParseHotkey(c.pszRead);
        ASSERT_TRUE(read.has_value()) << c.pszRead;
        EXPECT_EQ(*read, c.hotkey) << c.pszRead;
        EXPECT_EQ(FormatHotkey(*read), c.pszWritten);
        EXPECT_EQ(HotkeyLabel(*read), c.pszLabel);
    }
}

TEST(Hotkey, CombinationsThatWouldTakeTypingFromOtherProgramsAreRefused)
{
    for (const char* text : {"i", "shift+i", "win+i", "shift+win+7", "ctrl+alt", "ctrl+ctrl+i", "ctrl+alt+f0",
                             "ctrl+alt+f25", "ctrl+alt+f01", "ctrl+alt+ii", "ctrl+alt+;", "", "ctrl+", "hyper+i"})
        EXPECT_FALSE(ParseHotkey(text).has_value()) << text;
    EXPECT_FALSE(IsUsableHotkey({kHotkeyCtrl, 0x2D}));  // Insert: not offered
    EXPECT_FALSE(IsUsableHotkey({0x4000 | kHotkeyCtrl, 'I'}));
    EXPECT_FALSE(IsUsableHotkey({kHotkeyCtrl, 0}));
    EXPECT_TRUE(IsUsableHotkey({}));
}

// The card would be typed in place of what the operator meant: refused
// alike from the file, a policy and the window (all ask IsUsableHotkey).
TEST(Hotkey, CommonEditingAndSystemShortcutsAreRefused)
{
    for (const char* text :
         {"f1",     "f10",          "f24",          "shift+f10",    "ctrl+c",       "ctrl+v",       "ctrl+x",
          "ctrl+z", "ctrl+y",       "ctrl+a",       "ctrl+s",       "ctrl+p",       "ctrl+f",       "ctrl+n",
          "ctrl+o", "ctrl+w",       "ctrl+shift+z", "ctrl+shift+v", "ctrl+shift+s", "ctrl+shift+n", "shift+ctrl+w",
          "alt+f4", "alt+shift+f4", "ctrl+f4",      "ctrl+shift+f4"})
        EXPECT_FALSE(ParseHotkey(text).has_value()) << text;
    // Keys the window's control can produce though the file has no name for them.
    constexpr unsigned kTab = 0x09, kEsc = 0x1B, kSpace = 0x20;
    for (const KxHotkey& hotkey :
         {KxHotkey{kHotkeyAlt, kTab}, KxHotkey{kHotkeyAlt | kHotkeyShift, kTab}, KxHotkey{kHotkeyCtrl, kTab},
          KxHotkey{kHotkeyAlt, kEsc}, KxHotkey{kHotkeyCtrl, kEsc}, KxHotkey{kHotkeyCtrl | kHotkeyShift, kEsc},
          KxHotkey{kHotkeyAlt, kSpace}, KxHotkey{kHotkeyCtrl, kSpace}, KxHotkey{0, kF1 + 4}})
        EXPECT_FALSE(IsUsableHotkey(hotkey)) << FormatHotkey(hotkey);
    // Their neighbours stay free: another modifier makes another shortcut.
    for (const char* text : {"ctrl+alt+c", "ctrl+alt+v", "alt+v", "ctrl+alt+z", "ctrl+k", "ctrl+alt+f4", "shift+f9",
                             "ctrl+f10", "alt+shift+f10", "ctrl+shift+1"})
        EXPECT_TRUE(ParseHotkey(text).has_value()) << text;
}

KxTypedCard CardA()
{
    KxTypedCard card;
    card.name = u8"张三丰";
    card.sex = u8"男";
    card.nation = u8"汉";
    card.birthDate = "19900307";
    card.address = u8"北京市朝阳区建国路88号";
    card.idNumber = "11010519900307123X";
    card.issuer = u8"北京市公安局朝阳分局";
    return card;
}

TEST(TypeTemplate, TheShortListAsKeystrokes)
{
    EXPECT_EQ(ExpandTemplate(kTypeTemplates[0], CardA()), u"11010519900307123X");
    EXPECT_EQ(ExpandTemplate(kTypeTemplates[1], CardA()), u"张三丰\t11010519900307123X");
    EXPECT_EQ(ExpandTemplate(kTypeTemplates[2], CardA()),
              u"张三丰\t男\t1990-03-07\t11010519900307123X\t北京市朝阳区建国路88号");
}

TEST(TypeTemplate, EditedTemplates)
{
    struct Case
    {
        const char* pszTemplate;
        std::u16string keys;
    };
    const Case cases[] = {
        {u8"{民族}族 {签发机关}", u"汉族 北京市公安局朝阳分局"},
        {u8"{住址}{Tab}{Tab}", u"北京市朝阳区建国路88号\t\t"},
        {u8"号码：{身份证号}。", u"号码：11010519900307123X。"},
        // Names we do not know, and braces left open, are typed as they stand.
        {u8"{tab}{名字}{身份证号", u"{tab}{名字}{身份证号"},
        {u8"}{性别}{", u"}男{"},
        {"", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExpandTemplate(c.pszTemplate, CardA()), c.keys) << c.pszTemplate;
}

TEST(TypeTemplate, CardTextsNeverPressKeysAndDecodeWhole)
{
    KxTypedCard card = CardA();
    card.name = u8"张\t三\r\n丰\x7F\u0085";  // a library's stray controls
    card.address = u8"𠀋村";                 // beyond the BMP: a surrogate pair
    card.birthDate = "1990";                 // not a date: as it stands
    card.idNumber = "1101\xC3(\xE5\x8C";     // broken UTF-8
    EXPECT_EQ(ExpandTemplate(kTypeTemplates[2], card), u"张三丰\t男\t1990\t1101\uFFFD(\uFFFD\uFFFD\t\U0002000B村");
    const std::u16string pair = PrintableUtf16(u8"𠀋");
    ASSERT_EQ(pair.size(), 2u);
    EXPECT_EQ(pair[0], 0xD840);
    EXPECT_EQ(pair[1], 0xDC0B);
    // Overlong forms and encoded surrogates are not characters.
    EXPECT_EQ(PrintableUtf16("\xC0\xAF\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD");
}

TEST(TypeTemplate, WhatMayBeKept)
{
    for (const char* text : kTypeTemplates)
        EXPECT_TRUE(IsTemplateText(text)) << text;
    EXPECT_TRUE(IsTemplateText(std::string(kMaxTemplateBytes, 'a')));
    for (const std::string& text : {std::string(), std::string(kMaxTemplateBytes + 1, 'a'), std::string("a\tb"),
                                    std::string("\xC3"), std::string("a\x7F")})
        EXPECT_FALSE(IsTemplateText(text)) << text;
}

TEST(TypingLimit, TheCardOnScreenUpToTheLimitAndNoLonger)
{
    using namespace std::chrono;
    const steady_clock::time_point t0{seconds(1000)};
    CShownCard shown;
    EXPECT_EQ(JudgeTyping(shown.Current(), t0, 120), KxTypingVerdict::NoCard);
    shown.Show(CardA(), t0);
    EXPECT_EQ(JudgeTyping(shown.Current(), t0, 120), KxTypingVerdict::Type);
    EXPECT_EQ(JudgeTyping(shown.Current(), t0 + seconds(120), 120), KxTypingVerdict::Type);
    EXPECT_EQ(JudgeTyping(shown.Current(), t0 + seconds(120) + milliseconds(1), 120), KxTypingVerdict::TooOld);
    EXPECT_EQ(JudgeTyping(shown.Current(), t0 + seconds(11), 10), KxTypingVerdict::TooOld);
    ASSERT_TRUE(shown.Current().has_value());
    EXPECT_EQ(shown.Current()->card.idNumber, CardA().idNumber);
    shown.Withdraw();
    EXPECT_EQ(JudgeTyping(shown.Current(), t0, 120), KxTypingVerdict::NoCard);
}

// Seconds pass between the press and the keys going out: what was judged at
// the press is judged again, against the card on screen then.
TEST(TypingLimit, AsTheKeysGoOutTheSameReadMustStillBeOnScreenWithinTheLimit)
{
    using namespace std::chrono;
    const steady_clock::time_point t0{seconds(1000)};
    const KxShownCard pressed{CardA(), t0};
    KxTypedCard other = CardA();
    other.idNumber = "440524188001010014";
    const struct
    {
        const char* what;
        std::optional<KxShownCard> current;
        steady_clock::time_point now;
        KxTypingVerdict verdict;
    } cases[] = {
        {"the same read, at once", pressed, t0 + seconds(5), KxTypingVerdict::Type},
        {"the same read, at the limit", pressed, t0 + seconds(120), KxTypingVerdict::Type},
        {"the same read, past the limit", pressed, t0 + seconds(120) + milliseconds(1), KxTypingVerdict::TooOld},
        {"withdrawn", std::nullopt, t0 + seconds(1), KxTypingVerdict::NoCard},
        {"another card", KxShownCard{other, t0 + seconds(1)}, t0 + seconds(2), KxTypingVerdict::Replaced},
        {"the same card read again", KxShownCard{CardA(), t0 + seconds(1)}, t0 + seconds(2), KxTypingVerdict::Replaced},
        {"another card read at the same moment", KxShownCard{other, t0}, t0 + seconds(2), KxTypingVerdict::Replaced},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JudgeTypingAgain(pressed, c.current, c.now, 120), c.verdict) << c.what;
}

TEST(RecentSaves, ACardIsSavedAgainOnlyAfterAMinute)
{
    using namespace std::chrono;
    const CRecentSaves::Clock::time_point t0{seconds(5000)};
    CRecentSaves saves;
    EXPECT_FALSE(saves.SavedWithin("A", t0));
    saves.NoteSaved("A", t0);
    EXPECT_TRUE(saves.SavedWithin("A", t0 + seconds(59)));
    EXPECT_FALSE(saves.SavedWithin("B", t0 + seconds(1)));
    EXPECT_FALSE(saves.SavedWithin("A", t0 + seconds(60)));
    // A save meanwhile starts the minute again; others do not touch it.
    saves.NoteSaved("A", t0 + seconds(30));
    saves.NoteSaved("B", t0 + seconds(70));
    EXPECT_TRUE(saves.SavedWithin("A", t0 + seconds(89)));
    EXPECT_FALSE(saves.SavedWithin("A", t0 + seconds(90)));
    EXPECT_TRUE(saves.SavedWithin("B", t0 + seconds(129)));
}

}  // namespace
