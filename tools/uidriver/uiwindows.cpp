#include "uiwindows.h"

#include "uiprocess.h"
#include "uiwait.h"

namespace uidrv
{
namespace
{

struct EnumState
{
    DWORD dwPid;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectProcessWindow(HWND hwnd, LPARAM lParam)
{
    auto* state = reinterpret_cast<EnumState*>(lParam);
    DWORD dwPid = 0;
    GetWindowThreadProcessId(hwnd, &dwPid);
    if (dwPid == state->dwPid)
        state->found.push_back(hwnd);
    return TRUE;
}

}  // namespace

std::string ClassNameOf(HWND hwnd)
{
    char name[256] = "";
    GetClassNameA(hwnd, name, sizeof(name));
    return name;
}

bool HasClass(HWND hwnd, const char* className)
{
    return _stricmp(ClassNameOf(hwnd).c_str(), className) == 0;
}

std::optional<std::string> WindowText(HWND hwnd, DWORD dwTimeoutMs)
{
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutA(hwnd, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, dwTimeoutMs, &length))
        return std::nullopt;
    // The length may be counted in UTF-16 units; leave room for DBCS bytes.
    std::string text(length * 2 + 1, '\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutA(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]), SMTO_NORMAL,
                             dwTimeoutMs, &copied))
        return std::nullopt;
    text.resize(strlen(text.c_str()));
    return text;
}

bool SendTimed(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* pResult, DWORD dwTimeoutMs)
{
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutA(hwnd, msg, wParam, lParam, SMTO_NORMAL, dwTimeoutMs, &result))
        return false;
    if (pResult)
        *pResult = static_cast<LRESULT>(result);
    return true;
}

DWORD ProcessOf(HWND hwnd)
{
    DWORD dwPid = 0;
    GetWindowThreadProcessId(hwnd, &dwPid);
    return dwPid;
}

std::vector<HWND> TopLevelWindows(DWORD dwPid)
{
    EnumState state{dwPid, {}};
    EnumWindows(CollectProcessWindow, reinterpret_cast<LPARAM>(&state));
    return state.found;
}

std::vector<HWND> VisibleTopLevelWindows(DWORD dwPid)
{
    std::vector<HWND> visible;
    for (HWND hwnd : TopLevelWindows(dwPid))
        if (IsWindowVisible(hwnd))
            visible.push_back(hwnd);
    return visible;
}

HWND WaitForWindow(DWORD dwPid, const std::function<bool(HWND)>& match, DWORD dwTimeoutMs)
{
    HWND found = nullptr;
    WaitUntil(
        [&] {
            for (HWND hwnd : TopLevelWindows(dwPid))
                if (match(hwnd))
                    return (found = hwnd) != nullptr;
            return false;
        },
        dwTimeoutMs);
    return found;
}

HWND FindWindowByTitle(DWORD dwPid, const std::string& title, DWORD dwTimeoutMs)
{
    return WaitForWindow(
        dwPid, [&](HWND hwnd) { return IsWindowVisible(hwnd) && WindowText(hwnd) == title; }, dwTimeoutMs);
}

bool IsMainWindow(HWND hwnd)
{
    return IsWindowVisible(hwnd) && HasClass(hwnd, "#32770") && GetDlgItem(hwnd, kMainWindowMarkerId) != nullptr;
}

HWND FindMainWindow(DWORD dwPid, DWORD dwTimeoutMs)
{
    return WaitForWindow(dwPid, IsMainWindow, dwTimeoutMs);
}

bool WatchForVisibleWindow(const CUiProcess& process, DWORD dwTimeoutMs)
{
    const ULONGLONG deadline = NowMs() + dwTimeoutMs;
    for (;;)
    {
        // Read "ended" before looking, so a window shown just before the end
        // is still seen by this last look.
        const bool ended = !process.IsRunning();
        if (!VisibleTopLevelWindows(process.Pid()).empty())
            return true;
        if (ended || NowMs() >= deadline)
            return false;
        Sleep(2);
    }
}

}  // namespace uidrv
