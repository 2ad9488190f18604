#include "core/poll_pause.h"

int PollPauseMs(const char* pszValue)
{
    if (!pszValue || !*pszValue)
        return kPollPauseMs;
    int nMs = 0;
    for (const char* p = pszValue; *p; ++p)
    {
        if (*p < '0' || *p > '9' || nMs > kPollPauseMs)
            return kPollPauseMs;
        nMs = nMs * 10 + (*p - '0');
    }
    return nMs >= kMinPollPauseMs && nMs <= kPollPauseMs ? nMs : kPollPauseMs;
}
