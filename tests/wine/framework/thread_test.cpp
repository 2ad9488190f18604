// Worker threads and the bounded wait for their end.
#include <gtest/gtest.h>

#include <atomic>

#include "framework/afxwin.h"

namespace
{

UINT SetFlag(LPVOID p)
{
    static_cast<std::atomic<int>*>(p)->store(7);
    return 0;
}

TEST(Thread, RunsTheProcedureWithItsParameter)
{
    std::atomic<int> flag{0};
    CWinThread* pThread = AfxBeginThread(&SetFlag, &flag);
    ASSERT_NE(pThread, nullptr);
    EXPECT_TRUE(pThread->WaitForEnd(5000));
    EXPECT_EQ(flag.load(), 7);
    delete pThread;
}

struct SendingWorker
{
    HWND hTarget;
    HANDLE hRelease;
};

UINT SendThenEnd(LPVOID p)
{
    auto* w = static_cast<SendingWorker*>(p);
    ::WaitForSingleObject(w->hRelease, INFINITE);
    ::SendMessageA(w->hTarget, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("from worker"));
    return 0;
}

TEST(Thread, WaitHandlesMessagesTheWorkerSendsToUs)
{
    // A window of this thread; the worker writes its text synchronously, as
    // the polling worker writes labels.
    HWND hWnd = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    SendingWorker w{hWnd, ::CreateEventA(nullptr, TRUE, FALSE, nullptr)};
    CWinThread* pThread = AfxBeginThread(&SendThenEnd, &w);
    ASSERT_NE(pThread, nullptr);
    ::SetEvent(w.hRelease);
    // A plain wait would deadlock until its limit: the worker waits for us.
    EXPECT_TRUE(pThread->WaitForEnd(10000));
    char text[32] = {};
    ::GetWindowTextA(hWnd, text, sizeof text);
    EXPECT_STREQ(text, "from worker");
    delete pThread;
    ::CloseHandle(w.hRelease);
    ::DestroyWindow(hWnd);
}

UINT WaitForRelease(LPVOID p)
{
    ::WaitForSingleObject(static_cast<HANDLE>(p), INFINITE);
    return 0;
}

TEST(Thread, WaitGivesUpAfterItsLimit)
{
    HANDLE hRelease = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    CWinThread* pThread = AfxBeginThread(&WaitForRelease, hRelease);
    ASSERT_NE(pThread, nullptr);
    EXPECT_FALSE(pThread->WaitForEnd(50));
    ::SetEvent(hRelease);
    EXPECT_TRUE(pThread->WaitForEnd(10000));
    delete pThread;
    ::CloseHandle(hRelease);
}

}  // namespace
