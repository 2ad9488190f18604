// What the hotkey types: a template of the card's fields and Tab keys,
// chosen in the settings window from a short list and editable there.
// Fields are named in braces: {姓名} {性别} {民族} {出生日期} {住址}
// {身份证号} {签发机关}, and {Tab} stands for the Tab key; any other text
// is typed as it stands.
#pragma once

#include <string>
#include <string_view>

// The card on screen, its texts as the main window shows them, in UTF-8.
struct KxTypedCard
{
    std::string name;
    std::string sex;
    std::string nation;
    std::string birthDate;  // as the card gives it: "YYYYMMDD"
    std::string address;
    std::string idNumber;
    std::string issuer;
};

// The short list, in UTF-8; the first is the default (the number alone).
inline constexpr int kTypeTemplateCount = 3;
extern const char* const kTypeTemplates[kTypeTemplateCount];

// Whether a template may be kept: UTF-8 text of at most kMaxTemplateBytes
// with no control character, not empty, and no blank at either end (the
// settings file's lines are read trimmed).
inline constexpr std::size_t kMaxTemplateBytes = 512;
bool IsTemplateText(std::string_view text);

// The keystrokes to send, as UTF-16 code units; u'\t' is the Tab key and
// appears nowhere else: control characters in the card's texts (from a
// library we do not control) are dropped, so the card can never press Tab
// or Enter in the program it is typed into. The birth date is typed
// "YYYY-MM-DD".
std::u16string ExpandTemplate(std::string_view tmpl, const KxTypedCard& card);

// UTF-8 to UTF-16, control characters dropped; a malformed sequence
// becomes U+FFFD.
std::u16string PrintableUtf16(std::string_view utf8);
