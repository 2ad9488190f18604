// The call log (see calllog.h for its lines): appended and flushed line by
// line, from any thread. Its own lock is never held while calling out.
// Every export writes its enter line first thing, before the reader's lock
// or a poll's delay, and its leave line as it returns.
#pragma once

#include <windows.h>

#include <string>

#include "calllog.h"

#include "winfs.h"

class CCallLog
{
public:
    static CCallLog& Instance();

    void Start();  // the time base: when the DLL was loaded
    // Opens `path` (appending), or none when empty; closes the previous one.
    void Open(const std::wstring& path);
    // Opens VXSIM_LOG once if nothing is open yet (calls before VXRC_Init).
    void OpenFromEnvironmentOnce();
    void Close();

    // `arg` may be null: the call has none.
    void Enter(const char* function, const wchar_t* arg = nullptr);
    void Leave(const char* function, const wchar_t* arg, const std::string& result, bool quoteResult = false);
    void Note(const std::wstring& text);

private:
    void Append(const std::string& line);
    sim::LogStamp Stamp() const;  // now, on this thread

    SRWLOCK m_lock = SRWLOCK_INIT;
    CFileHandle m_file;
    bool m_bTriedEnv = false;
    LARGE_INTEGER m_liStart{};
    LARGE_INTEGER m_liFreq{};
};
