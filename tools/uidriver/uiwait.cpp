#include "uiwait.h"

namespace uidrv
{

ULONGLONG NowMs()
{
    return GetTickCount64();
}

bool WaitUntil(const std::function<bool()>& done, DWORD dwTimeoutMs, DWORD dwPollMs)
{
    const ULONGLONG deadline = NowMs() + dwTimeoutMs;
    for (;;)
    {
        if (done())
            return true;
        if (NowMs() >= deadline)
            return done();
        Sleep(dwPollMs);
    }
}

}  // namespace uidrv
