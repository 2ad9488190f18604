// The call log (see calllog.h for its lines): appended and flushed line by
// line, from any thread. Its own lock is never held while calling out.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

class CCallLog
{
public:
    static CCallLog& Instance();

    void Start();  // the time base: when the DLL was loaded
    // Opens `path` (appending), or none when empty; closes the previous one.
    void Open(const std::wstring& path);
    bool IsOpen();
    // Opens VXSIM_LOG once if nothing is open yet (calls before VXRC_Init).
    void OpenFromEnvironmentOnce();
    void Close();

    void Call(const char* function, const std::optional<std::wstring>& arg, const std::string& result,
              bool quoteResult = false);
    void Note(const std::wstring& text);

private:
    void Append(const std::string& line);
    long long Now() const;

    SRWLOCK m_lock = SRWLOCK_INIT;
    HANDLE m_hFile = INVALID_HANDLE_VALUE;
    bool m_bTriedEnv = false;
    LARGE_INTEGER m_liStart{};
    LARGE_INTEGER m_liFreq{};
};
