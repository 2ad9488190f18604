#include "bridge/SettingsFile.h"

#include <windows.h>

#include <bcrypt.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "bridge/settings_file_rules.h"

namespace
{
struct KxHandleCloser
{
    void operator()(HANDLE h) const { ::CloseHandle(h); }
};
using KxFileHandle = std::unique_ptr<void, KxHandleCloser>;

KxFileHandle OpenFile(const std::wstring& strPath, DWORD dwAccess, DWORD dwShare, DWORD dwDisposition)
{
    const HANDLE h =
        ::CreateFileW(strPath.c_str(), dwAccess, dwShare, nullptr, dwDisposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    return KxFileHandle(h == INVALID_HANDLE_VALUE ? nullptr : h);
}

std::wstring KnownFolder(REFKNOWNFOLDERID id)
{
    PWSTR pszPath = nullptr;
    std::wstring strPath;
    if (SUCCEEDED(::SHGetKnownFolderPath(id, 0, nullptr, &pszPath)))
        strPath = std::wstring(pszPath) + L"\\Karovex\\";
    ::CoTaskMemFree(pszPath);
    return strPath;
}

std::wstring Widen(const std::string& ascii)
{
    return std::wstring(ascii.begin(), ascii.end());
}

bool IsHeldError(DWORD dwError)
{
    return dwError == ERROR_SHARING_VIOLATION || dwError == ERROR_LOCK_VIOLATION;
}

// One look at the file. Shared for reading only: while it is open, nobody
// writes it, so what is read is one version of it, whole.
KxSettingsRead ReadOnce(const std::wstring& strPath, std::string& text)
{
    text.clear();
    const KxFileHandle file = OpenFile(strPath, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    if (!file)
    {
        const DWORD dwError = ::GetLastError();
        if (dwError == ERROR_FILE_NOT_FOUND || dwError == ERROR_PATH_NOT_FOUND)
            return KxSettingsRead::Missing;
        return IsHeldError(dwError) ? KxSettingsRead::Held : KxSettingsRead::Unreadable;
    }
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.get(), &size))
        return KxSettingsRead::Unreadable;
    if (static_cast<unsigned long long>(size.QuadPart) > kSettingsFileMaxBytes)
        return KxSettingsRead::TooLarge;
    // To its end, and never a byte past the limit.
    text.resize(kSettingsFileMaxBytes + 1);
    std::size_t cbGot = 0;
    for (;;)
    {
        DWORD cbRead = 0;
        const DWORD cbWant = static_cast<DWORD>(std::min<std::size_t>(text.size() - cbGot, 64 * 1024));
        if (!::ReadFile(file.get(), &text[cbGot], cbWant, &cbRead, nullptr))
            return IsHeldError(::GetLastError()) ? KxSettingsRead::Held : KxSettingsRead::Unreadable;
        if (cbRead == 0)
            break;
        cbGot += cbRead;
        if (cbGot > kSettingsFileMaxBytes)
            return KxSettingsRead::TooLarge;
    }
    text.resize(cbGot);
    return KxSettingsRead::Whole;
}

std::string Stamp()
{
    SYSTEMTIME st{};
    ::GetLocalTime(&st);
    char sz[32];
    snprintf(sz, sizeof sz, "%04u%02u%02u-%02u%02u%02u", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute,
             st.wSecond);
    return sz;
}

// Kept for whoever wants to see what went wrong; never over an earlier copy.
bool MoveAside(const std::wstring& strDir, std::wstring& strAside)
{
    const std::wstring strPath = strDir + L"settings.ini";
    const std::string stamp = Stamp();
    for (int nth = 1; nth <= 9; ++nth)
    {
        strAside = strDir + Widen(BrokenCopyName(stamp, nth));
        if (::MoveFileExW(strPath.c_str(), strAside.c_str(), 0))
            return true;
        const DWORD dwError = ::GetLastError();
        if (dwError != ERROR_ALREADY_EXISTS && dwError != ERROR_FILE_EXISTS)
            break;
    }
    strAside.clear();
    return false;
}

// Put in place over the old file. Another process putting its own in place
// at the same moment holds the name briefly (Windows and Wine then answer
// access denied): tried again for a moment.
bool PutInPlace(const std::wstring& strNew, const std::wstring& strPath)
{
    constexpr int kAttempts = 10;
    constexpr DWORD kEveryMs = 20;
    for (int nAttempt = 1;; ++nAttempt)
    {
        if (::MoveFileExW(strNew.c_str(), strPath.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        const DWORD dwError = ::GetLastError();
        if (nAttempt == kAttempts || (dwError != ERROR_ACCESS_DENIED && !IsHeldError(dwError)))
            return false;
        ::Sleep(kEveryMs);
    }
}

std::uint32_t RandomTag()
{
    std::uint32_t tag = 0;
    if (!BCRYPT_SUCCESS(::BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(&tag), sizeof tag,
                                          BCRYPT_USE_SYSTEM_PREFERRED_RNG)))
        tag = ::GetTickCount();
    return tag;
}
}  // namespace

CSettingsFile::CSettingsFile()
{
    if (const wchar_t* pszDir = _wgetenv(L"KX_SETTINGS_DIR"); pszDir && *pszDir)
        m_strDir = std::wstring(pszDir) + L"\\";
    else
        m_strDir = KnownFolder(FOLDERID_RoamingAppData);
    m_strTemp = Widen(SaveTempName(::GetCurrentProcessId(), RandomTag()));
}

KxBridgeSettings CSettingsFile::Load()
{
    std::string text;
    const std::wstring strPath = m_strDir + L"settings.ini";
    const KxSettingsRead read = m_strDir.empty() ? KxSettingsRead::Missing
                                                 : ReadUnlessHeld([&] { return ReadOnce(strPath, text); },
                                                                  [](int nMs) { ::Sleep(static_cast<DWORD>(nMs)); });
    const KxSettingsLoad load = JudgeSettingsFile(read, text);
    m_bKeepOff = load.bKeepOff;
    if (!load.bSetAside)
        return load.settings;
    if (MoveAside(m_strDir, m_strSetAside))
        return load.settings;
    // Broken and where it was: as unknown as a held file, and kept as it is.
    m_bKeepOff = true;
    return LeastBridgeSettings();
}

bool CSettingsFile::Save(const KxBridgeSettings& settings) const
{
    if (m_strDir.empty() || m_bKeepOff)
        return false;
    ::SHCreateDirectoryExW(nullptr, m_strDir.c_str(), nullptr);
    const std::wstring strPath = m_strDir + L"settings.ini";
    const std::wstring strNew = m_strDir + m_strTemp;
    const std::string text = FormatBridgeSettings(settings);
    bool bWritten = false;
    if (const KxFileHandle file = OpenFile(strNew, GENERIC_WRITE, 0, CREATE_ALWAYS))
    {
        DWORD cbWritten = 0;
        bWritten = ::WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &cbWritten, nullptr) &&
                   cbWritten == text.size() && ::FlushFileBuffers(file.get());
    }
    if (bWritten && PutInPlace(strNew, strPath))
        return true;
    ::DeleteFileW(strNew.c_str());
    return false;
}
