// One card as the simulated reader hands it out: each of the nine
// properties is a value (possibly empty or padded) or absent (the library
// answers null), plus what to leave as the holder photo.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace sim
{

enum Prop
{
    kName,
    kSex,
    kNation,
    kBirthDay,
    kAddress,
    kIdNum,
    kIssuer,
    kUseLifeStart,
    kUseLifeEnd,
    kPropCount
};

// Keys as VXRC_GetPropValue takes them (exact, case-sensitive).
inline constexpr std::array<std::u16string_view, kPropCount> kPropKeys = {
    u"Name", u"Sex", u"Nation", u"BirthDay", u"Address", u"IdNum", u"Issuer", u"UseLifeStart", u"UseLifeEnd"};
inline constexpr std::array<std::string_view, kPropCount> kPropKeysUtf8 = {
    "Name", "Sex", "Nation", "BirthDay", "Address", "IdNum", "Issuer", "UseLifeStart", "UseLifeEnd"};

// kPropCount when the key is none of the nine.
int PropIndex(std::u16string_view key);
int PropIndex(std::string_view key);

struct Photo
{
    enum Kind
    {
        kPortrait,  // a generated portrait; style < 0 picks one from the card
        kNone,      // delete any zp.bmp
        kKeep,      // leave zp.bmp as it is
        kFile,      // a copy of `file`
    };
    Kind kind = kPortrait;
    int style = -1;
    std::u16string file;  // as written in the scenario (UTF-16)
};

struct Card
{
    std::string id;
    std::array<std::optional<std::u16string>, kPropCount> props;
    Photo photo;

    const std::optional<std::u16string>& operator[](Prop p) const { return props[p]; }
};

}  // namespace sim
