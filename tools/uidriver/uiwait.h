// Polling waits: the program under test runs at its own pace, so every
// expectation about it is a condition polled until a generous deadline.
#pragma once

#include <windows.h>

#include <functional>

namespace uidrv
{

// Calls `done` every `dwPollMs` until it answers true (then true) or
// `dwTimeoutMs` has passed (then false, after one last try).
bool WaitUntil(const std::function<bool()>& done, DWORD dwTimeoutMs, DWORD dwPollMs = 20);

// Milliseconds since an arbitrary start; for deadlines and measured times.
ULONGLONG NowMs();

}  // namespace uidrv
