// The packages operators download, and what installing one leaves on the
// machine: the program folder, the shortcuts, the uninstall entry.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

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

// Takes away every trace of an install, for the user or for all users,
// without its uninstaller, so that each test starts from a machine that
// never had Karovex.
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
