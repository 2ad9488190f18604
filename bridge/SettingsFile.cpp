#include "bridge/SettingsFile.h"

#include <windows.h>

#include <shlobj.h>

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

bool ReadWhole(const std::wstring& strPath, std::string& text)
{
    const HANDLE hFile = ::CreateFileW(strPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size{};
    bool bOk = ::GetFileSizeEx(hFile, &size) && size.QuadPart <= 1 << 20;  // no settings file is larger
    if (bOk)
    {
        text.resize(static_cast<std::size_t>(size.QuadPart));
        DWORD cbRead = 0;
        bOk = text.empty() || (::ReadFile(hFile, &text[0], static_cast<DWORD>(text.size()), &cbRead, nullptr) &&
                               cbRead == text.size());
    }
    ::CloseHandle(hFile);
    return bOk;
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
    if (!m_strDir.empty() && ReadWhole(strPath, text))
    {
        if (auto settings = ParseBridgeSettings(text))
            return *settings;
        // Kept for whoever wants to see what went wrong; never replaced.
        const std::wstring strAside = strPath + L".broken-" + Stamp();
        if (::MoveFileExW(strPath.c_str(), strAside.c_str(), 0))
            m_strSetAside = strAside;
        return KxBridgeSettings{};
    }
    if (!m_strDefaults.empty() && ReadWhole(m_strDefaults + L"settings.ini", text))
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
    if (m_strDir.empty())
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
    if (!bWritten || !::MoveFileExW(strNew.c_str(), strPath.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    {
        ::DeleteFileW(strNew.c_str());
        return false;
    }
    return true;
}
