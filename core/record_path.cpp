#include "core/record_path.h"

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
    return true;
}

std::string RecordPath(const std::string& appDir, const std::string& idNumber)
{
    return appDir + "CardBmp\\" + idNumber + ".jpg";
}
