#include "uicontrols.h"

#include "uiwindows.h"

namespace uidrv
{
namespace
{

RECT RectInParent(HWND hwnd, HWND hwndParent)
{
    RECT rc = {};
    GetWindowRect(hwnd, &rc);
    MapWindowPoints(HWND_DESKTOP, hwndParent, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

ControlInfo DescribeControl(HWND hwnd, HWND hwndParent)
{
    ControlInfo info;
    info.hwnd = hwnd;
    info.id = GetDlgCtrlID(hwnd);
    info.className = ClassNameOf(hwnd);
    info.style = static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE));
    info.exStyle = static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_EXSTYLE));
    info.rect = RectInParent(hwnd, hwndParent);
    info.text = WindowText(hwnd).value_or("");
    return info;
}

}  // namespace

std::vector<ControlInfo> ListControls(HWND hwndParent)
{
    std::vector<ControlInfo> controls;
    for (HWND hwnd = GetWindow(hwndParent, GW_CHILD); hwnd; hwnd = GetWindow(hwnd, GW_HWNDNEXT))
        controls.push_back(DescribeControl(hwnd, hwndParent));
    return controls;
}

std::optional<std::string> ControlText(HWND hwndParent, int id)
{
    HWND hwnd = GetDlgItem(hwndParent, id);
    if (!hwnd)
        return std::nullopt;
    return WindowText(hwnd);
}

POINT CenterOf(HWND hwnd)
{
    RECT rc = {};
    GetWindowRect(hwnd, &rc);
    return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

}  // namespace uidrv
