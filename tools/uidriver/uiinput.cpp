#include "uiinput.h"

#include "uicontrols.h"
#include "uiwait.h"

namespace uidrv
{
namespace
{

// SendInput's absolute coordinates run 0..65535 over the virtual screen;
// rounding up makes the system's own scaling land on the wanted pixel.
LONG Normalize(LONG value, int origin, int extent)
{
    return static_cast<LONG>((static_cast<LONGLONG>(value - origin) * 65536 + extent - 1) / extent);
}

INPUT MouseInput(DWORD dwFlags, POINT ptScreen)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = dwFlags;
    if (dwFlags & MOUSEEVENTF_ABSOLUTE)
    {
        in.mi.dx = Normalize(ptScreen.x, GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_CXVIRTUALSCREEN));
        in.mi.dy = Normalize(ptScreen.y, GetSystemMetrics(SM_YVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN));
    }
    return in;
}

INPUT KeyInput(WORD vk, bool up)
{
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return in;
}

bool SendInputs(INPUT* inputs, UINT count)
{
    return SendInput(count, inputs, sizeof(INPUT)) == count;
}

bool CursorAt(POINT pt)
{
    POINT now = {};
    return GetCursorPos(&now) && now.x == pt.x && now.y == pt.y;
}

LPARAM KeyLParam(WORD vk, bool up)
{
    LPARAM lParam = 1 | (static_cast<LPARAM>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC)) << 16);
    if (up)
        lParam |= (1u << 30) | (1u << 31);  // previous state down, transition up
    return lParam;
}

}  // namespace

bool PostClick(HWND hwndButton)
{
    return PostMessageA(hwndButton, BM_CLICK, 0, 0) != FALSE;
}

bool SendClick(HWND hwndButton, DWORD dwTimeoutMs)
{
    DWORD_PTR result = 0;
    return SendMessageTimeoutA(hwndButton, BM_CLICK, 0, 0, SMTO_NORMAL, dwTimeoutMs, &result) != 0;
}

bool MoveMouse(POINT ptScreen)
{
    INPUT move = MouseInput(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK, ptScreen);
    if (!SendInputs(&move, 1))
        return false;
    // The pointer lands asynchronously; an off-by-one scaling is put right.
    if (WaitUntil([&] { return CursorAt(ptScreen); }, 500, 5))
        return true;
    return SetCursorTo(ptScreen);
}

bool SetCursorTo(POINT ptScreen)
{
    return SetCursorPos(ptScreen.x, ptScreen.y) && WaitUntil([&] { return CursorAt(ptScreen); }, 500, 5);
}

bool MouseClickAt(POINT ptScreen)
{
    if (!MoveMouse(ptScreen))
        return false;
    INPUT clicks[2] = {MouseInput(MOUSEEVENTF_LEFTDOWN, ptScreen), MouseInput(MOUSEEVENTF_LEFTUP, ptScreen)};
    return SendInputs(clicks, 2);
}

bool MouseDrag(POINT ptFrom, POINT ptTo)
{
    if (!MoveMouse(ptFrom))
        return false;
    INPUT down = MouseInput(MOUSEEVENTF_LEFTDOWN, ptFrom);
    if (!SendInputs(&down, 1))
        return false;
    Sleep(50);
    constexpr int kSteps = 8;
    bool bMoved = true;
    for (int i = 1; i <= kSteps && bMoved; ++i)
    {
        const POINT pt{ptFrom.x + (ptTo.x - ptFrom.x) * i / kSteps, ptFrom.y + (ptTo.y - ptFrom.y) * i / kSteps};
        INPUT move = MouseInput(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK, pt);
        bMoved = SendInputs(&move, 1);
        Sleep(20);
    }
    INPUT up = MouseInput(MOUSEEVENTF_LEFTUP, ptTo);  // never left pressed
    return SendInputs(&up, 1) && bMoved;
}

bool MouseClick(HWND hwnd)
{
    return MouseClickAt(CenterOf(hwnd));
}

bool BringToFront(HWND hwndTop, DWORD dwTimeoutMs)
{
    if (GetForegroundWindow() == hwndTop)
        return true;
    SetForegroundWindow(hwndTop);
    return WaitUntil([&] { return GetForegroundWindow() == hwndTop; }, dwTimeoutMs);
}

HWND FocusedWindow(HWND hwndTop)
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof(info);
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(hwndTop, nullptr), &info))
        return nullptr;
    return info.hwndFocus;
}

bool PressKey(HWND hwndTop, WORD vk)
{
    if (!BringToFront(hwndTop))
        return false;
    INPUT keys[2] = {KeyInput(vk, false), KeyInput(vk, true)};
    return SendInputs(keys, 2);
}

bool PostKey(HWND hwndTop, WORD vk)
{
    HWND hwndFocus = FocusedWindow(hwndTop);
    HWND hwndTarget = hwndFocus ? hwndFocus : hwndTop;
    return PostMessageA(hwndTarget, WM_KEYDOWN, vk, KeyLParam(vk, false)) &&
           PostMessageA(hwndTarget, WM_KEYUP, vk, KeyLParam(vk, true));
}

}  // namespace uidrv
