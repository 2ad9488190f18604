#include "core/record_path.h"

#include <string_view>

namespace
{

char Upper(char ch)
{
    return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
}

bool SameLetters(std::string_view name, std::string_view upper)
{
    if (name.size() != upper.size())
        return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (Upper(name[i]) != upper[i])
            return false;
    return true;
}

}  // namespace

// Windows before 11 opens CON, NUL, COM1 and the like as devices whatever
// the folder and extension: "CardBmp\CON.jpg" is the console, not a file.
bool IsDeviceName(const std::string& name)
{
    for (const char* device : {"CON", "PRN", "AUX", "NUL"})
        if (SameLetters(name, device))
            return true;
    const bool port =
        name.size() == 4 && (SameLetters(name.substr(0, 3), "COM") || SameLetters(name.substr(0, 3), "LPT"));
    return port && name[3] >= '0' && name[3] <= '9';
}

bool IsSafeRecordName(const std::string& idNumber)
{
    if (idNumber.empty() || idNumber.size() > kMaxRecordNameLength)
        return false;
    for (const char ch : idNumber)
    {
        const bool letter = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
        const bool digit = ch >= '0' && ch <= '9';
        if (!letter && !digit)
            return false;
    }
    return !IsDeviceName(idNumber);
}

std::string RecordPath(const std::string& appDir, const std::string& idNumber)
{
    return appDir + "CardBmp\\" + idNumber + ".jpg";
}
