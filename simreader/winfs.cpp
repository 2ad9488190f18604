/*
 * Wraps the Win32 calls for environment values, paths and whole files. Lookups report failure by
 * an empty string or false rather than by throwing, and the path functions work on the text alone
 * without touching the disk. ModuleDir relies on DirOf, and both file functions hold their handle
 * in a CFileHandle, so early returns close it.
 */
#include "winfs.h"

std::wstring EnvironmentValue(const wchar_t* name)
{
    wchar_t buffer[1024];
    const DWORD n = GetEnvironmentVariableW(name, buffer, ARRAYSIZE(buffer));
    if (n == 0)
        return {};
    // When the value fits, n is its length without the terminator; otherwise it is the size needed
    // including it. The second call's result therefore trims the string by that one character.
    if (n < ARRAYSIZE(buffer))
        return std::wstring(buffer, n);
    std::wstring value(n, L'\0');
    value.resize(GetEnvironmentVariableW(name, &value[0], n));
    return value;
}

std::wstring ModuleDir(HMODULE module)
{
    std::wstring path(MAX_PATH, L'\0');
    while (true)
    {
        const DWORD n = GetModuleFileNameW(module, &path[0], DWORD(path.size()));
        // A truncated path returns the full buffer size, so only a smaller n proves that it
        // fitted.
        if (n < path.size())
        {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    return DirOf(path);
}

std::wstring DirOf(const std::wstring& path)
{
    // "C:\a\b.txt" gives "C:\a", "C:\b.txt" gives "C:\" and "C:b.txt" gives "C:".
    const size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos)
        return path.size() >= 2 && path[1] == L':' ? path.substr(0, 2) : L"";
    // Keep the slash of a root ("C:\", "\").
    if (slash == 0 || (slash == 2 && path[1] == L':'))
        return path.substr(0, slash + 1);
    return path.substr(0, slash);
}

std::wstring ResolvePath(const std::wstring& base, const std::wstring& path)
{
    const bool absolute =
        (path.size() >= 2 && path[1] == L':') || (!path.empty() && (path[0] == L'\\' || path[0] == L'/'));
    if (absolute || base.empty())
        return path;
    return base + L"\\" + path;
}

bool IsDirectory(const std::wstring& path)
{
    const DWORD a = GetFileAttributesW(path.c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, so a missing path would pass the directory test
    // without the first check.
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsFile(const std::wstring& path)
{
    const DWORD a = GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool ReadWholeFile(const std::wstring& path, std::vector<uint8_t>& out)
{
    const CFileHandle file(CreateFileW(path.c_str(), GENERIC_READ,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    // Files of 64 MiB or more are refused, which also keeps the size within the DWORD that
    // ReadFile takes.
    if (!file || !GetFileSizeEx(file.Get(), &size) || size.QuadPart >= (64 << 20))
        return false;
    out.resize(size_t(size.QuadPart));
    DWORD read = 0;
    // An empty file succeeds without a read; a short read counts as failure.
    return out.empty() || (ReadFile(file.Get(), out.data(), DWORD(out.size()), &read, nullptr) && read == out.size());
}

bool WriteFileAtomic(const std::wstring& path, const std::vector<uint8_t>& bytes)
{
    // The same folder keeps the rename on one volume, and the thread id keeps threads writing the
    // same target apart.
    const std::wstring temp = path + L".tmp" + std::to_wstring(GetCurrentThreadId());
    bool ok = false;
    {
        const CFileHandle file(CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                           FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file)
            return false;
        DWORD written = 0;
        ok = WriteFile(file.Get(), bytes.data(), DWORD(bytes.size()), &written, nullptr) && written == bytes.size();
    }  // closed before the rename
    // The program may be reading the old file this very moment: retry a bit.
    for (int attempt = 0; ok && attempt < 10; ++attempt)
    {
        if (MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING))
            return true;
        // Ten attempts 20 ms apart wait about 200 ms in all; after that the temporary file is
        // deleted and the old target stays.
        Sleep(20);
    }
    DeleteFileW(temp.c_str());
    return false;
}
