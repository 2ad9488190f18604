#include "winlog.h"

#include "calllog.h"
#include "winfs.h"
#include "wintext.h"

CCallLog& CCallLog::Instance()
{
    static CCallLog log;
    return log;
}

void CCallLog::Start()
{
    QueryPerformanceFrequency(&m_liFreq);
    QueryPerformanceCounter(&m_liStart);
}

sim::LogStamp CCallLog::Stamp() const
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    sim::LogStamp stamp;
    stamp.ms = (now.QuadPart - m_liStart.QuadPart) * 1000 / (m_liFreq.QuadPart ? m_liFreq.QuadPart : 1);
    stamp.thread = GetCurrentThreadId();
    stamp.ticks = now.QuadPart;
    return stamp;
}

// The new file is opened before the old one is closed: a line another
// thread writes meanwhile goes to one or the other, so no call loses its
// enter or leave line.
void CCallLog::Open(const std::wstring& path)
{
    CFileHandle file;
    if (!path.empty())
        file.Reset(CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    AcquireSRWLockExclusive(&m_lock);
    m_bTriedEnv = true;
    m_file.Reset(file.Release());
    ReleaseSRWLockExclusive(&m_lock);
}

void CCallLog::OpenFromEnvironmentOnce()
{
    AcquireSRWLockShared(&m_lock);
    const bool tried = m_bTriedEnv;
    ReleaseSRWLockShared(&m_lock);
    if (!tried)
        Open(EnvironmentValue(L"VXSIM_LOG"));
}

void CCallLog::Close()
{
    AcquireSRWLockExclusive(&m_lock);
    m_file.Reset();
    ReleaseSRWLockExclusive(&m_lock);
}

void CCallLog::Enter(const char* function, const wchar_t* arg)
{
    std::optional<std::string> utf8;
    if (arg)
        utf8 = sim::WideToUtf8(arg);
    AcquireSRWLockExclusive(&m_lock);
    // The time is taken under the lock so that it never goes back in the file.
    Append(sim::FormatEnterLine(Stamp(), function, utf8));
    ReleaseSRWLockExclusive(&m_lock);
}

void CCallLog::Leave(const char* function, const wchar_t* arg, const std::string& result, bool quoteResult)
{
    std::optional<std::string> utf8;
    if (arg)
        utf8 = sim::WideToUtf8(arg);
    AcquireSRWLockExclusive(&m_lock);
    Append(sim::FormatCallLine(Stamp(), function, utf8, result, quoteResult));
    ReleaseSRWLockExclusive(&m_lock);
}

void CCallLog::Note(const std::wstring& text)
{
    OutputDebugStringW((L"VXReadcarder: " + text + L"\n").c_str());
    AcquireSRWLockExclusive(&m_lock);
    Append(sim::FormatNoteLine(Stamp(), sim::WideToUtf8(text)));
    ReleaseSRWLockExclusive(&m_lock);
}

// One WriteFile a line: the system has it at once, nothing is buffered here.
void CCallLog::Append(const std::string& line)
{
    if (!m_file)
        return;
    const std::string text = line + "\n";
    DWORD written = 0;
    WriteFile(m_file.Get(), text.data(), DWORD(text.size()), &written, nullptr);
}
