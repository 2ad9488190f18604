#include "records/set_aside.h"

#include <ctime>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace
{

// UTF-8 to a path: on Windows a narrow path would be read in the ANSI code page.
fs::path Utf8Path(const std::string& strPath)
{
    return fs::u8path(strPath);
}

bool Exists(const std::string& strPath)
{
    std::error_code ec;
    return fs::exists(Utf8Path(strPath), ec);
}

bool Rename(const std::string& strFrom, const std::string& strTo)
{
    std::error_code ec;
    fs::rename(Utf8Path(strFrom), Utf8Path(strTo), ec);
    return !ec;
}

std::string FreeName(const std::string& strBase)
{
    std::string strName = strBase;
    for (int n = 2; Exists(strName) || Exists(strName + "-wal") || Exists(strName + "-shm"); ++n)
        strName = strBase + "-" + std::to_string(n);
    return strName;
}

}  // namespace

std::string LocalStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

std::string SetAsideDatabase(const std::string& strPath, const std::string& strStamp)
{
    const std::string strTarget = FreeName(strPath + ".corrupt-" + strStamp);
    if (!Rename(strPath, strTarget))
        return {};
    // What the journal files hold belongs to the damaged file: kept with it,
    // and never replayed into the new one, so a journal left behind fails it.
    for (const char* suffix : {"-wal", "-shm"})
        if (Exists(strPath + suffix) && !Rename(strPath + suffix, strTarget + suffix))
            return {};
    return strTarget;
}
