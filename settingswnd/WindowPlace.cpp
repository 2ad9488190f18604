#include "settingswnd/WindowPlace.h"

#include <algorithm>

void CenterOverOwner(HWND hWnd, HWND hOwner)
{
    MONITORINFO info{};
    info.cbSize = sizeof info;
    ::GetMonitorInfoA(::MonitorFromWindow(hOwner ? hOwner : hWnd, MONITOR_DEFAULTTONEAREST), &info);
    RECT rcOwner = info.rcWork;
    if (hOwner)
        ::GetWindowRect(hOwner, &rcOwner);
    RECT rc;
    ::GetWindowRect(hWnd, &rc);
    const int cx = rc.right - rc.left;
    const int cy = rc.bottom - rc.top;
    const RECT& wa = info.rcWork;
    const int x =
        std::clamp<int>((rcOwner.left + rcOwner.right - cx) / 2, wa.left, std::max<int>(wa.left, wa.right - cx));
    const int y =
        std::clamp<int>((rcOwner.top + rcOwner.bottom - cy) / 2, wa.top, std::max<int>(wa.top, wa.bottom - cy));
    ::SetWindowPos(hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
