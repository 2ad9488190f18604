#include "install.h"

#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "testfiles.h"
#include "uiwait.h"

namespace pkg
{

std::string FileVersion(const std::string& path)
{
    DWORD dwHandle = 0;
    const DWORD cb = GetFileVersionInfoSizeA(path.c_str(), &dwHandle);
    std::vector<BYTE> block(cb);
    VS_FIXEDFILEINFO* pInfo = nullptr;
    UINT cbInfo = 0;
    if (cb == 0 || !GetFileVersionInfoA(path.c_str(), 0, cb, block.data()) ||
        !VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&pInfo), &cbInfo) || !pInfo)
        return "";
    return std::to_string(HIWORD(pInfo->dwFileVersionMS)) + "." + std::to_string(LOWORD(pInfo->dwFileVersionMS)) + "." +
           std::to_string(HIWORD(pInfo->dwFileVersionLS)) + "." + std::to_string(LOWORD(pInfo->dwFileVersionLS));
}

// DWARF sections have long names, kept in the COFF string table and written
// "/<offset>" in the section header; a stripped file has neither.
bool IsStripped(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (data.size() < 0x40)
        return false;
    const DWORD peAt = *reinterpret_cast<const DWORD*>(data.data() + 0x3C);
    if (peAt + sizeof(IMAGE_NT_HEADERS32) > data.size())
        return false;
    const auto* pFile = reinterpret_cast<const IMAGE_FILE_HEADER*>(data.data() + peAt + 4);
    if (pFile->NumberOfSymbols != 0)
        return false;
    const size_t sectionsAt = peAt + 4 + sizeof(IMAGE_FILE_HEADER) + pFile->SizeOfOptionalHeader;
    for (WORD i = 0; i < pFile->NumberOfSections; ++i)
    {
        const size_t at = sectionsAt + i * sizeof(IMAGE_SECTION_HEADER);
        if (at + sizeof(IMAGE_SECTION_HEADER) > data.size())
            return false;
        const auto* pSection = reinterpret_cast<const IMAGE_SECTION_HEADER*>(data.data() + at);
        const std::string name(reinterpret_cast<const char*>(pSection->Name),
                               strnlen(reinterpret_cast<const char*>(pSection->Name), 8));
        if (name[0] == '/' || name.rfind(".debug", 0) == 0)
            return false;
    }
    return true;
}

Packages PackagesFor(const std::string& arch)
{
    Packages p;
    p.arch = arch;
    const std::string build = e2e::ModuleDir() + "\\..";
    p.dir = e2e::FullPath(arch == "x64" ? build + "\\package" : build + "\\..\\" + arch + "\\package");
    p.version = FileVersion(e2e::BinDir() + "\\Karovex.exe");
    return p;
}

namespace
{

std::string KnownFolder(REFKNOWNFOLDERID id)
{
    PWSTR pszPath = nullptr;
    std::string path;
    if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_CREATE, nullptr, &pszPath)))
    {
        char buffer[MAX_PATH] = "";
        WideCharToMultiByte(CP_ACP, 0, pszPath, -1, buffer, MAX_PATH, nullptr, nullptr);
        path = buffer;
    }
    CoTaskMemFree(pszPath);
    return path;
}

}  // namespace

// The installer's rule: the user's programs folder, which older systems
// (and Wine) do not know; then the local application data's Programs.
std::string UserInstallDir()
{
    std::string programs = KnownFolder(FOLDERID_UserProgramFiles);
    if (programs.empty())
        programs = KnownFolder(FOLDERID_LocalAppData) + "\\Programs";
    return programs + "\\Karovex";
}

std::string StartMenuShortcut()
{
    return KnownFolder(FOLDERID_Programs) + "\\Karovex.lnk";
}

std::string DesktopShortcut()
{
    return KnownFolder(FOLDERID_Desktop) + "\\Karovex.lnk";
}

std::string AllUsersInstallDir()
{
    return KnownFolder(FOLDERID_ProgramFiles) + "\\Karovex";
}

std::string CommonStartMenuShortcut()
{
    return KnownFolder(FOLDERID_CommonPrograms) + "\\Karovex.lnk";
}

std::string UnpackedDir(const Packages& pkgs)
{
    return e2e::FullPath(e2e::ModuleDir() + "\\..\\package-unpacked\\" + pkgs.Base());
}

std::vector<std::string> TreeFiles(const std::string& dir)
{
    std::vector<std::string> files;
    for (const std::string& name : e2e::FolderEntries(dir))
    {
        if (name.back() != '\\')
        {
            files.push_back(name);
            continue;
        }
        for (const std::string& below : TreeFiles(dir + "\\" + name.substr(0, name.size() - 1)))
            files.push_back(name + below);
    }
    return files;
}

std::string UserSettingsFile()
{
    return KnownFolder(FOLDERID_RoamingAppData) + "\\Karovex\\settings.ini";
}

namespace
{

constexpr REGSAM kPolicyView = KEY_WOW64_64KEY;

struct KxKey
{
    HKEY h = nullptr;
    explicit KxKey(const char* key)
    {
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, KEY_READ | kPolicyView, &h) != ERROR_SUCCESS)
            h = nullptr;
    }
    ~KxKey()
    {
        if (h)
            RegCloseKey(h);
    }
};

}  // namespace

bool PolicyKeyExists()
{
    return KxKey(kPolicyKey).h != nullptr;
}

std::map<std::string, std::string> PolicyValues(const char* key)
{
    std::map<std::string, std::string> values;
    KxKey k(key);
    for (DWORD i = 0; k.h; ++i)
    {
        char name[256] = "";
        BYTE data[2048] = {};
        DWORD cchName = sizeof name, cbData = sizeof data - 1, dwType = 0;
        if (RegEnumValueA(k.h, i, name, &cchName, nullptr, &dwType, data, &cbData) != ERROR_SUCCESS)
            break;
        if (dwType == REG_DWORD)
            values[name] = std::to_string(*reinterpret_cast<const DWORD*>(data));
        else if (dwType == REG_SZ)
            values[name] = reinterpret_cast<const char*>(data);
        else
            values[name] = "<type " + std::to_string(dwType) + ">";
    }
    return values;
}

std::vector<std::string> PolicySubkeys()
{
    std::vector<std::string> names;
    KxKey k(kPolicyKey);
    for (DWORD i = 0; k.h; ++i)
    {
        char name[256] = "";
        DWORD cchName = sizeof name;
        if (RegEnumKeyExA(k.h, i, name, &cchName, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names.push_back(name);
    }
    return names;
}

std::optional<std::string> UninstallValue(const char* name, HKEY hRoot)
{
    char value[1024] = "";
    DWORD cb = sizeof value;
    if (RegGetValueA(hRoot, kUninstallKey, name, RRF_RT_REG_SZ, nullptr, value, &cb) != ERROR_SUCCESS)
        return std::nullopt;
    return std::string(value);
}

void RemoveInstalls()
{
    for (const std::string& dir : {UserInstallDir(), AllUsersInstallDir()})
        e2e::RemoveTree(dir);
    for (const std::string& lnk : {StartMenuShortcut(), DesktopShortcut(), CommonStartMenuShortcut(),
                                   KnownFolder(FOLDERID_PublicDesktop) + "\\Karovex.lnk"})
        DeleteFileA(lnk.c_str());
    RegDeleteTreeA(HKEY_CURRENT_USER, kUninstallKey);
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, kUninstallKey);
    HKEY hPolicies = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Policies", 0, KEY_ALL_ACCESS | kPolicyView, &hPolicies) ==
        ERROR_SUCCESS)
    {
        RegDeleteTreeA(hPolicies, "Karovex");
        RegCloseKey(hPolicies);
    }
}

DWORD RunToEnd(const std::string& commandLine, DWORD dwTimeoutMs)
{
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    std::string line = commandLine;
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return kNoStatus;
    DWORD dwStatus = kNoStatus;
    if (WaitForSingleObject(pi.hProcess, dwTimeoutMs) == WAIT_OBJECT_0)
        GetExitCodeProcess(pi.hProcess, &dwStatus);
    else
        TerminateProcess(pi.hProcess, kNoStatus);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return dwStatus;
}

std::optional<Shortcut> ReadShortcut(const std::string& lnk)
{
    const bool comStarted = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    std::optional<Shortcut> result;
    IShellLinkA* pLink = nullptr;
    IPersistFile* pFile = nullptr;
    wchar_t wide[MAX_PATH] = L"";
    MultiByteToWideChar(CP_ACP, 0, lnk.c_str(), -1, wide, MAX_PATH);
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                   reinterpret_cast<void**>(&pLink))) &&
        SUCCEEDED(pLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&pFile))) &&
        SUCCEEDED(pFile->Load(wide, STGM_READ)))
    {
        char target[MAX_PATH] = "", workDir[MAX_PATH] = "", icon[MAX_PATH] = "";
        Shortcut s;
        if (SUCCEEDED(pLink->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH)) &&
            SUCCEEDED(pLink->GetWorkingDirectory(workDir, MAX_PATH)) &&
            SUCCEEDED(pLink->GetIconLocation(icon, MAX_PATH, &s.iconIndex)))
        {
            s.target = target;
            s.workDir = workDir;
            s.iconPath = icon;
            result = s;
        }
    }
    if (pFile)
        pFile->Release();
    if (pLink)
        pLink->Release();
    if (comStarted)
        CoUninitialize();
    return result;
}

}  // namespace pkg
