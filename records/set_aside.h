// A damaged index is never deleted: it is renamed beside itself, with its
// -wal and -shm files, and a new one made.
#pragma once

#include <functional>
#include <string>

// The local time now as "YYYYMMDD-HHMMSS".
std::string LocalStamp();

enum class KxMove
{
    Moved,
    Taken,  // the new name is taken: nothing moved
    Failed
};

// Renames strFrom to strTo (UTF-8), never over a file already there.
KxMove MoveNoReplace(const std::string& strFrom, const std::string& strTo);

using KxMoveFn = std::function<KxMove(const std::string&, const std::string&)>;

// Renames strPath (UTF-8) to strPath + ".corrupt-" + strStamp, adding "-2",
// "-3", ... while that name is taken, and its -wal and -shm files with it.
// The new path; "" when nothing was moved, and also when a journal could not
// follow: the database is then put back with it, since a database without
// its journal loses what the journal holds (SQLite deletes a -wal that no
// database claims). move: how a file is renamed (MoveNoReplace).
std::string SetAsideDatabase(const std::string& strPath, const std::string& strStamp,
                             const KxMoveFn& move = MoveNoReplace);
