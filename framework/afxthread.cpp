#include "framework/afxthread.h"

#include <process.h>

namespace
{

struct ThreadStart
{
    AFX_THREADPROC pfn;
    LPVOID pParam;
};

unsigned __stdcall ThreadEntry(void* p)
{
    const ThreadStart start = *static_cast<ThreadStart*>(p);
    delete static_cast<ThreadStart*>(p);
    return start.pfn(start.pParam);
}

}  // namespace

CWinThread::~CWinThread()
{
    ::CloseHandle(m_hThread);
}

BOOL CWinThread::WaitForEnd(DWORD dwMilliseconds)
{
    const DWORD start = ::GetTickCount();
    for (;;)
    {
        const DWORD elapsed = ::GetTickCount() - start;
        const DWORD left = elapsed >= dwMilliseconds ? 0 : dwMilliseconds - elapsed;
        const DWORD r = ::MsgWaitForMultipleObjects(1, &m_hThread, FALSE, left, QS_SENDMESSAGE);
        if (r == WAIT_OBJECT_0)
            return TRUE;
        if (r != WAIT_OBJECT_0 + 1)
            return FALSE;  // time is up, or the wait failed
        // Handles the sent messages only; posted and input messages stay queued.
        MSG msg;
        ::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

CWinThread* AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam, int nPriority, UINT nStackSize,
                           DWORD dwCreateFlags, LPSECURITY_ATTRIBUTES lpSecurityAttrs)
{
    auto* pStart = new ThreadStart{pfnThreadProc, pParam};
    // Created suspended so that the priority is set before the first instruction.
    const HANDLE hThread = reinterpret_cast<HANDLE>(::_beginthreadex(lpSecurityAttrs, nStackSize, &ThreadEntry, pStart,
                                                                     dwCreateFlags | CREATE_SUSPENDED, nullptr));
    if (!hThread)
    {
        delete pStart;
        return nullptr;
    }
    ::SetThreadPriority(hThread, nPriority);
    if (!(dwCreateFlags & CREATE_SUSPENDED))
        ::ResumeThread(hThread);
    return new CWinThread(hThread);
}
