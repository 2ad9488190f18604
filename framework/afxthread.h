// Worker threads. Unlike a self-deleting thread object, a CWinThread here is
// owned by whoever started it, so that its handle stays valid for waiting.
#pragma once

#include <windows.h>

typedef UINT(__cdecl* AFX_THREADPROC)(LPVOID);

class CWinThread;

// Starts pfnThreadProc(pParam); null when no thread could be started.
CWinThread* AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam, int nPriority = THREAD_PRIORITY_NORMAL,
                           UINT nStackSize = 0, DWORD dwCreateFlags = 0,
                           LPSECURITY_ATTRIBUTES lpSecurityAttrs = nullptr);

class CWinThread
{
public:
    CWinThread(const CWinThread&) = delete;
    CWinThread& operator=(const CWinThread&) = delete;
    ~CWinThread();

    // Waits at most dwMilliseconds for the thread to end; TRUE when it has.
    // Messages sent to this thread's windows meanwhile are handled, so that a
    // thread blocked in SendMessage to us can reach its end.
    BOOL WaitForEnd(DWORD dwMilliseconds);

private:
    explicit CWinThread(HANDLE hThread) : m_hThread(hThread) {}
    friend CWinThread* AfxBeginThread(AFX_THREADPROC, LPVOID, int, UINT, DWORD, LPSECURITY_ATTRIBUTES);

    HANDLE m_hThread;
};
