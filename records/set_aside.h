// A damaged index is never deleted: it is renamed beside itself, with its
// -wal and -shm files, and a new one made.
#pragma once

#include <string>

// The local time now as "YYYYMMDD-HHMMSS".
std::string LocalStamp();

// Renames strPath (UTF-8) to strPath + ".corrupt-" + strStamp, adding "-2",
// "-3", ... while that name is taken, and its -wal and -shm files likewise.
// The new path, or "" when a file could not be renamed.
std::string SetAsideDatabase(const std::string& strPath, const std::string& strStamp);
