#include "testfiles.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace e2e
{
namespace
{

std::string DirOf(const std::string& path)
{
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

}  // namespace

std::vector<std::string> FolderEntries(const std::string& dir)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA fd;
    HANDLE hFind = FindFirstFileA((dir + "\\*").c_str(), &fd);
    if (hFind == INVALID_HANDLE_VALUE)
        return names;
    do
    {
        const std::string name = fd.cFileName;
        if (name != "." && name != "..")
            names.push_back(name + ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? "\\" : ""));
    } while (FindNextFileA(hFind, &fd));
    FindClose(hFind);
    std::sort(names.begin(), names.end());
    return names;
}

void RemoveTree(const std::string& dir)
{
    for (const std::string& name : FolderEntries(dir))
    {
        const std::string path = dir + "\\" + name;
        if (name.back() == '\\')
            RemoveTree(path.substr(0, path.size() - 1));
        else
            DeleteFileA(path.c_str());
    }
    RemoveDirectoryA(dir.c_str());
}

std::string ModuleDir()
{
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    return DirOf(path);
}

std::string BinDir()
{
    const char* dir = getenv("KX_E2E_BIN");
    return FullPath(dir && *dir ? dir : ModuleDir() + "\\..\\bin");
}

std::string FullPath(const std::string& path)
{
    char full[MAX_PATH] = "";
    return GetFullPathNameA(path.c_str(), MAX_PATH, full, nullptr) ? full : path;
}

bool FileExists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string ReadTextFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool WriteTextFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out.flush());
}

CTempFolder::CTempFolder()
{
    static int s_nCount = 0;
    char temp[MAX_PATH] = "";
    GetTempPathA(MAX_PATH, temp);
    char name[64];
    snprintf(name, sizeof(name), "kxe2e-%lu-%d-%llu", GetCurrentProcessId(), ++s_nCount,
             static_cast<unsigned long long>(GetTickCount64()));
    m_strPath = std::string(temp) + name;
    CreateDirectoryA(m_strPath.c_str(), nullptr);
}

CTempFolder::~CTempFolder()
{
    if (!getenv("KX_E2E_KEEP"))
        RemoveTree(m_strPath);
}

bool CTempFolder::CopyIn(const std::string& source) const
{
    const size_t slash = source.find_last_of("\\/");
    const std::string name = slash == std::string::npos ? source : source.substr(slash + 1);
    return CopyFileA(source.c_str(), File(name).c_str(), FALSE) != FALSE;
}

bool CopyProgramInto(const CTempFolder& folder, std::string* pMissing)
{
    const std::string bin = BinDir();
    for (const char* file : {"Karovex.exe", "VXReadcarder.dll"})
        if (!folder.CopyIn(bin + "\\" + file))
        {
            if (pMissing)
                *pMissing = bin + "\\" + file;
            return false;
        }
    return true;
}

}  // namespace e2e
