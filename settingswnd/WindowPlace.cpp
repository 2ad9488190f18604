#include "settingswnd/WindowPlace.h"

#include <algorithm>

namespace
{

// Apart from the screen's edges and the taskbar, as notifications sit.
constexpr int kCornerMargin = 12;

MONITORINFO MonitorOf(HWND hWnd)
{
    MONITORINFO info{};
    info.cbSize = sizeof info;
    ::GetMonitorInfoA(::MonitorFromWindow(hWnd, MONITOR_DEFAULTTONEAREST), &info);
    return info;
}

bool Covers(const RECT& rc, const POINT* pAvoid, int nAvoid)
{
    return std::any_of(pAvoid, pAvoid + nAvoid, [&rc](const POINT& pt) { return ::PtInRect(&rc, pt) != FALSE; });
}

}  // namespace

void CenterOverOwner(HWND hWnd, HWND hOwner)
{
    const MONITORINFO info = MonitorOf(hOwner ? hOwner : hWnd);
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

RECT CornerRect(const RECT& rcWork, SIZE size, const POINT* pAvoid, int nAvoid)
{
    const int left = rcWork.left + kCornerMargin;
    const int right = std::max<int>(left, rcWork.right - kCornerMargin - size.cx);
    const int top = rcWork.top + kCornerMargin;
    const int bottom = std::max<int>(top, rcWork.bottom - kCornerMargin - size.cy);
    const POINT corners[] = {{right, bottom}, {left, bottom}, {right, top}, {left, top}};
    // Every point avoided if a corner can, else the first (the owner's centre).
    for (const int nAvoiding : {nAvoid, std::min(nAvoid, 1)})
        for (const POINT& pt : corners)
        {
            const RECT rc{pt.x, pt.y, pt.x + size.cx, pt.y + size.cy};
            if (!Covers(rc, pAvoid, nAvoiding))
                return rc;
        }
    return RECT{right, bottom, right + size.cx, bottom + size.cy};
}

void PlaceInCorner(HWND hWnd, HWND hOwner)
{
    const MONITORINFO info = MonitorOf(hOwner ? hOwner : hWnd);
    RECT rc;
    ::GetWindowRect(hWnd, &rc);
    POINT avoid[2] = {};
    int nAvoid = 0;
    if (hOwner)
    {
        RECT rcOwner;
        ::GetWindowRect(hOwner, &rcOwner);
        avoid[nAvoid++] = {(rcOwner.left + rcOwner.right) / 2, (rcOwner.top + rcOwner.bottom) / 2};
    }
    if (::GetCursorPos(&avoid[nAvoid]))
        ++nAvoid;
    const RECT rcPlace = CornerRect(info.rcWork, {rc.right - rc.left, rc.bottom - rc.top}, avoid, nAvoid);
    ::SetWindowPos(hWnd, nullptr, rcPlace.left, rcPlace.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
