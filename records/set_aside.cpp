#include "records/set_aside.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#endif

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

// The C library's rename on Windows never replaces (std::filesystem's
// does); Linux has a flag for it.
KxMove MoveNoReplace(const std::string& strFrom, const std::string& strTo)
{
#ifdef _WIN32
    const bool bMoved = _wrename(Utf8Path(strFrom).c_str(), Utf8Path(strTo).c_str()) == 0;
#else
    const bool bMoved = renameat2(AT_FDCWD, strFrom.c_str(), AT_FDCWD, strTo.c_str(), RENAME_NOREPLACE) == 0;
#endif
    if (bMoved)
        return KxMove::Moved;
    return errno == EEXIST || Exists(strTo) ? KxMove::Taken : KxMove::Failed;
}

std::string SetAsideDatabase(const std::string& strPath, const std::string& strStamp, const KxMoveFn& move)
{
    const std::string strBase = strPath + ".corrupt-" + strStamp;
    std::string strTarget = strBase;
    // A name is free when neither it nor its journals' names are taken; a
    // name taken between the look and the move is passed over the same way.
    for (int n = 2;; ++n)
    {
        if (!Exists(strTarget) && !Exists(strTarget + "-wal") && !Exists(strTarget + "-shm"))
        {
            const KxMove moved = move(strPath, strTarget);
            if (moved == KxMove::Moved)
                break;
            if (moved == KxMove::Failed)
                return {};
        }
        strTarget = strBase + "-" + std::to_string(n);
    }
    // What the journal files hold belongs to the damaged file: kept with it,
    // and never replayed into the new one.
    for (const char* suffix : {"-wal", "-shm"})
    {
        if (!Exists(strPath + suffix) || move(strPath + suffix, strTarget + suffix) == KxMove::Moved)
            continue;
        if (std::string(suffix) == "-shm")
            move(strTarget + "-wal", strPath + "-wal");
        move(strTarget, strPath);
        return {};
    }
    return strTarget;
}
