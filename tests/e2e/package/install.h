// The packages operators download, and what installing one leaves on the
// machine: the program folder, the shortcuts, the uninstall entry.
#pragma once

#include <windows.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pkg
{

// One architecture's packages as the build made them: x64 beside this test
// program (..\package), x86 in the sibling build folder (..\..\x86\package).
struct Packages
{
    std::string arch;     // "x86" or "x64"
    std::string version;  // of Karovex.exe's version block, "a.b.c.d"
    std::string dir;

    std::string Base() const { return "Karovex-" + version + "-" + arch; }
    std::string Setup() const { return dir + "\\" + Base() + "-setup.exe"; }
    std::string Zip() const { return dir + "\\" + Base() + ".zip"; }
};
Packages PackagesFor(const std::string& arch);

// The file version from a program's version block, "" if it has none.
std::string FileVersion(const std::string& path);
// True when a PE file carries neither a symbol table nor DWARF sections.
bool IsStripped(const std::string& path);

// Where a per-user install goes and what it makes.
std::string UserInstallDir();  // %LOCALAPPDATA%\Programs\Karovex (FOLDERID_UserProgramFiles)
std::string StartMenuShortcut();
std::string DesktopShortcut();
constexpr char kUninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Karovex";
std::optional<std::string> UninstallValue(const char* name, HKEY hRoot = HKEY_CURRENT_USER);

// Where an all-users install goes and what it makes.
std::string AllUsersInstallDir();  // Program Files\Karovex of the test's bitness
std::string CommonStartMenuShortcut();

// The package's files as the test command unpacked its zip
// (package-unpacked beside this program), and every file below a folder,
// relative to it ("en-US\x.adml").
std::string UnpackedDir(const Packages& pkgs);
std::vector<std::string> TreeFiles(const std::string& dir);

// The installing user's settings file (%APPDATA%\Karovex\settings.ini).
std::string UserSettingsFile();

// The administrator's policies in the 64-bit registry, where the program
// reads them: a key's values by name (a DWORD in decimal) and its subkeys.
constexpr char kPolicyKey[] = "SOFTWARE\\Policies\\Karovex";
constexpr char kPolicyOriginsKey[] = "SOFTWARE\\Policies\\Karovex\\BridgeAllowedOrigins";
bool PolicyKeyExists();
std::map<std::string, std::string> PolicyValues(const char* key = kPolicyKey);
std::vector<std::string> PolicySubkeys();

// Takes away every trace of an install, for the user or for all users,
// without its uninstaller (the policies it may have written included), so
// that each test starts from a machine that never had Karovex.
void RemoveInstalls();

// Runs a command line to its end; its exit status, or kNoStatus.
constexpr DWORD kNoStatus = 0xFFFFFFFF;
DWORD RunToEnd(const std::string& commandLine, DWORD dwTimeoutMs);

struct Shortcut
{
    std::string target;
    std::string workDir;
    std::string iconPath;
    int iconIndex = -1;
};
std::optional<Shortcut> ReadShortcut(const std::string& lnk);

}  // namespace pkg
