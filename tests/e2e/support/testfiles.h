// Files and folders for the end-to-end tests: where the test program and
// the built program live, a fresh program folder per test, small file I/O.
#pragma once

#include <string>
#include <vector>

namespace e2e
{

std::string ModuleDir();  // folder of the running test program, no trailing '\'
std::string BinDir();     // the build's program folder: KX_E2E_BIN, else ..\bin
std::string FullPath(const std::string& path);
bool FileExists(const std::string& path);
// The entries of a folder, sorted; folders end with a backslash. Empty if missing.
std::vector<std::string> FolderEntries(const std::string& dir);
void RemoveTree(const std::string& dir);  // the folder and all below it

std::string ReadTextFile(const std::string& path);  // empty if missing
bool WriteTextFile(const std::string& path, const std::string& text);

// A new empty folder under %TEMP%, removed with its contents on
// destruction (kept when KX_E2E_KEEP is set, to look at after a failure).
class CTempFolder
{
public:
    CTempFolder();
    ~CTempFolder();
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;

    const std::string& Path() const { return m_strPath; }
    std::string File(const std::string& name) const { return m_strPath + "\\" + name; }
    bool CopyIn(const std::string& source) const;  // keeps the file name

private:
    std::string m_strPath;
};

// Karovex.exe and VXReadcarder.dll from the build's program folder into
// `folder`; false, with the file that is missing, if one cannot be copied.
bool CopyProgramInto(const CTempFolder& folder, std::string* pMissing = nullptr);

}  // namespace e2e
