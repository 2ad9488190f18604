// Paths, files and environment variables for the Windows layer.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// Owns a file handle (INVALID_HANDLE_VALUE when none).
class CFileHandle
{
public:
    explicit CFileHandle(HANDLE h = INVALID_HANDLE_VALUE) : m_h(h) {}
    ~CFileHandle() { Reset(); }
    CFileHandle(const CFileHandle&) = delete;
    CFileHandle& operator=(const CFileHandle&) = delete;
    void Reset(HANDLE h = INVALID_HANDLE_VALUE)
    {
        if (m_h != INVALID_HANDLE_VALUE)
            CloseHandle(m_h);
        m_h = h;
    }
    HANDLE Get() const { return m_h; }
    HANDLE Release()  // the caller owns the handle now
    {
        const HANDLE h = m_h;
        m_h = INVALID_HANDLE_VALUE;
        return h;
    }
    explicit operator bool() const { return m_h != INVALID_HANDLE_VALUE; }

private:
    HANDLE m_h;
};

// Empty when the variable is not set.
std::wstring EnvironmentValue(const wchar_t* name);

// The folder of a module (null: the program), without a trailing slash.
std::wstring ModuleDir(HMODULE module);

// The folder part of a path ("" for a bare file name).
std::wstring DirOf(const std::wstring& path);

// `path` as is when absolute, else relative to `base`.
std::wstring ResolvePath(const std::wstring& base, const std::wstring& path);

bool IsDirectory(const std::wstring& path);
bool IsFile(const std::wstring& path);

bool ReadWholeFile(const std::wstring& path, std::vector<uint8_t>& out);

// Writes beside the target and renames over it, so that a reader sees the
// old file or the new one, never half of one.
bool WriteFileAtomic(const std::wstring& path, const std::vector<uint8_t>& bytes);
