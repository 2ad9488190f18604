// kxprintrec: stands in for the application that a file type's "print"
// verb starts. `kxprintrec.exe OUTFILE FILE` appends FILE as a line of UTF-8
// to OUTFILE, so that a test can see which file the shell was asked to print.
#include <windows.h>

#include <shellapi.h>

#include <string>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc != 3)
        return 2;
    const int cb = WideCharToMultiByte(CP_UTF8, 0, argv[2], -1, nullptr, 0, nullptr, nullptr);
    std::string line(cb > 0 ? cb - 1 : 0, '\0');
    WideCharToMultiByte(CP_UTF8, 0, argv[2], -1, line.data(), cb, nullptr, nullptr);
    line += "\n";
    HANDLE hFile = CreateFileW(argv[1], FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return 1;
    DWORD written = 0;
    const BOOL ok = WriteFile(hFile, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(hFile);
    return ok && written == line.size() ? 0 : 1;
}
