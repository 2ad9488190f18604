#include "bridge/SettingsFile.h"

#include <windows.h>

#include <shlobj.h>

#include <algorithm>
#include <cstdlib>

namespace
{
std::wstring KnownFolder(REFKNOWNFOLDERID id)
{
    PWSTR pszPath = nullptr;
    std::wstring strPath;
    if (SUCCEEDED(::SHGetKnownFolderPath(id, 0, nullptr, &pszPath)))
        strPath = std::wstring(pszPath) + L"\\Karovex\\";
    ::CoTaskMemFree(pszPath);
    return strPath;
}

enum class KxRead
{
    Read,
    Missing,     // no file (or no folder): the defaults are where to start
    Unreadable,  // there, but not to be read now (held, a read error)
};

// A file larger than any settings file is read as far as the limit, which
// no parse accepts: it is set aside like any other broken file.
KxRead ReadWhole(const std::wstring& strPath, std::string& text)
{
    const HANDLE hFile = ::CreateFileW(strPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
    {
        const DWORD dwError = ::GetLastError();
        return dwError == ERROR_FILE_NOT_FOUND || dwError == ERROR_PATH_NOT_FOUND ? KxRead::Missing
                                                                                  : KxRead::Unreadable;
    }
    constexpr DWORD kMaxBytes = 1 << 20;
    LARGE_INTEGER size{};
    bool bOk = ::GetFileSizeEx(hFile, &size) != FALSE;
    if (bOk)
    {
        text.resize(static_cast<std::size_t>(std::min<LONGLONG>(size.QuadPart, kMaxBytes + 1)));
        DWORD cbRead = 0;
        bOk = text.empty() ||
              (::ReadFile(hFile, &text[0], static_cast<DWORD>(text.size()), &cbRead, nullptr) && cbRead == text.size());
    }
    ::CloseHandle(hFile);
    return bOk ? KxRead::Read : KxRead::Unreadable;
}

std::wstring Stamp()
{
    SYSTEMTIME st{};
    ::GetLocalTime(&st);
    wchar_t sz[32];
    swprintf(sz, 32, L"%04u%02u%02u-%02u%02u%02u", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
    return sz;
}
}  // namespace

CSettingsFile::CSettingsFile()
{
    if (const wchar_t* pszDir = _wgetenv(L"KX_SETTINGS_DIR"); pszDir && *pszDir)
        m_strDir = std::wstring(pszDir) + L"\\";
    else
        m_strDir = KnownFolder(FOLDERID_RoamingAppData);
    m_strDefaults = KnownFolder(FOLDERID_ProgramData);
}

KxBridgeSettings CSettingsFile::Load()
{
    std::string text;
    const std::wstring strPath = m_strDir + L"settings.ini";
    const KxRead read = m_strDir.empty() ? KxRead::Missing : ReadWhole(strPath, text);
    if (read == KxRead::Unreadable)
    {
        // Held by another program for now, or a read error: the defaults
        // for this run, and the operator's file is never written over.
        m_bKeepOff = true;
        return KxBridgeSettings{};
    }
    if (read == KxRead::Read)
    {
        if (auto settings = ParseBridgeSettings(text))
            return *settings;
        // Kept for whoever wants to see what went wrong; never replaced.
        const std::wstring strAside = strPath + L".broken-" + Stamp();
        if (::MoveFileExW(strPath.c_str(), strAside.c_str(), 0))
            m_strSetAside = strAside;
        else
            m_bKeepOff = true;
        return KxBridgeSettings{};
    }
    if (!m_strDefaults.empty() && ReadWhole(m_strDefaults + L"settings.ini", text) == KxRead::Read)
    {
        if (auto settings = ParseBridgeSettings(text))
        {
            settings->token.clear();  // each user's token is their own
            return *settings;
        }
    }
    return KxBridgeSettings{};
}

bool CSettingsFile::Save(const KxBridgeSettings& settings) const
{
    if (m_strDir.empty() || m_bKeepOff)
        return false;
    ::SHCreateDirectoryExW(nullptr, m_strDir.c_str(), nullptr);
    const std::wstring strPath = m_strDir + L"settings.ini";
    const std::wstring strNew = strPath + L".new";
    const std::string text = FormatBridgeSettings(settings);
    const HANDLE hFile =
        ::CreateFileW(strNew.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return false;
    DWORD cbWritten = 0;
    const bool bWritten = ::WriteFile(hFile, text.data(), static_cast<DWORD>(text.size()), &cbWritten, nullptr) &&
                          cbWritten == text.size() && ::FlushFileBuffers(hFile);
    ::CloseHandle(hFile);
    if (!bWritten ||
        !::MoveFileExW(strNew.c_str(), strPath.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    {
        ::DeleteFileW(strNew.c_str());
        return false;
    }
    return true;
}
