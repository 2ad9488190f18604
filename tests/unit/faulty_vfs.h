// While one of these lives, SQLite's default file layer is wrapped so that a
// test can make reads of a database file fail from a given offset on, as a
// USB stick pulled or a network folder dropped would: SQLITE_IOERR_READ.
#pragma once

#include "third_party/sqlite/sqlite3.h"

#include <atomic>
#include <cstring>

class CFaultyVfs
{
public:
    CFaultyVfs()
    {
        s_pReal = sqlite3_vfs_find(nullptr);
        m_vfs = *s_pReal;
        m_vfs.zName = "kxfaulty";
        m_vfs.szOsFile = static_cast<int>(sizeof(CFile)) + s_pReal->szOsFile;
        m_vfs.xOpen = &Open;
        sqlite3_vfs_register(&m_vfs, 1);
    }
    ~CFaultyVfs()
    {
        sqlite3_vfs_register(s_pReal, 1);
        sqlite3_vfs_unregister(&m_vfs);
        s_nFailFrom = -1;
        s_bFailAll = false;
    }
    CFaultyVfs(const CFaultyVfs&) = delete;
    CFaultyVfs& operator=(const CFaultyVfs&) = delete;

    // Reads of a main database at or past nOffset fail; -1: none fail.
    void FailReadsFrom(sqlite3_int64 nOffset) { s_nFailFrom = nOffset; }
    // Every read and write of every file (database, journal) fails.
    void FailAll(bool bFail) { s_bFailAll = bFail; }

private:
    struct CFile
    {
        sqlite3_file base;
        bool bMainDb;
        sqlite3_file* Real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    };
    static CFile* Of(sqlite3_file* p) { return reinterpret_cast<CFile*>(p); }

    static int Open(sqlite3_vfs*, sqlite3_filename zName, sqlite3_file* pFile, int flags, int* pOutFlags)
    {
        CFile* file = Of(pFile);
        std::memset(file, 0, sizeof *file);
        const int rc = s_pReal->xOpen(s_pReal, zName, file->Real(), flags, pOutFlags);
        file->bMainDb = (flags & SQLITE_OPEN_MAIN_DB) != 0;
        file->base.pMethods = file->Real()->pMethods ? &s_methods : nullptr;
        return rc;
    }
    static bool Fails(sqlite3_file* p, sqlite3_int64 offset)
    {
        return s_bFailAll || (Of(p)->bMainDb && s_nFailFrom >= 0 && offset >= s_nFailFrom);
    }
    static int Read(sqlite3_file* p, void* buf, int n, sqlite3_int64 offset)
    {
        if (Fails(p, offset))
            return SQLITE_IOERR_READ;
        return R(p)->pMethods->xRead(R(p), buf, n, offset);
    }
    static int Write(sqlite3_file* p, const void* buf, int n, sqlite3_int64 offset)
    {
        if (s_bFailAll)
            return SQLITE_IOERR_WRITE;
        return R(p)->pMethods->xWrite(R(p), buf, n, offset);
    }
    static sqlite3_file* R(sqlite3_file* p) { return Of(p)->Real(); }

    static inline sqlite3_vfs* s_pReal = nullptr;
    static inline std::atomic<sqlite3_int64> s_nFailFrom{-1};
    static inline std::atomic<bool> s_bFailAll{false};
    static inline const sqlite3_io_methods s_methods = {
        3,
        [](sqlite3_file* p) { return R(p)->pMethods->xClose(R(p)); },
        &Read,
        &Write,
        [](sqlite3_file* p, sqlite3_int64 size) { return R(p)->pMethods->xTruncate(R(p), size); },
        [](sqlite3_file* p, int flags) { return R(p)->pMethods->xSync(R(p), flags); },
        [](sqlite3_file* p, sqlite3_int64* pSize) { return R(p)->pMethods->xFileSize(R(p), pSize); },
        [](sqlite3_file* p, int lock) { return R(p)->pMethods->xLock(R(p), lock); },
        [](sqlite3_file* p, int lock) { return R(p)->pMethods->xUnlock(R(p), lock); },
        [](sqlite3_file* p, int* pOut) { return R(p)->pMethods->xCheckReservedLock(R(p), pOut); },
        [](sqlite3_file* p, int op, void* arg) { return R(p)->pMethods->xFileControl(R(p), op, arg); },
        [](sqlite3_file* p) { return R(p)->pMethods->xSectorSize(R(p)); },
        [](sqlite3_file* p) { return R(p)->pMethods->xDeviceCharacteristics(R(p)); },
        [](sqlite3_file* p, int page, int size, int extend, void volatile** pp) {
            return R(p)->pMethods->xShmMap(R(p), page, size, extend, pp);
        },
        [](sqlite3_file* p, int offset, int n, int flags) { return R(p)->pMethods->xShmLock(R(p), offset, n, flags); },
        [](sqlite3_file* p) { R(p)->pMethods->xShmBarrier(R(p)); },
        [](sqlite3_file* p, int deleteFlag) { return R(p)->pMethods->xShmUnmap(R(p), deleteFlag); },
        [](sqlite3_file* p, sqlite3_int64 offset, int n, void** pp) {
            return R(p)->pMethods->xFetch(R(p), offset, n, pp);
        },
        [](sqlite3_file* p, sqlite3_int64 offset, void* ptr) { return R(p)->pMethods->xUnfetch(R(p), offset, ptr); },
    };
    sqlite3_vfs m_vfs{};
};
