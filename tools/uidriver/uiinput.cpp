#include "uiinput.h"

#include "uicontrols.h"
#include "uiwait.h"
#include "uiwindows.h"

#include <climits>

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

// Keys that share a scan code with a number-pad key: without the flag,
// Delete would arrive as the pad's decimal point.
bool IsExtendedKey(WORD vk)
{
    switch (vk)
    {
    case VK_INSERT:
    case VK_DELETE:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_RCONTROL:
    case VK_RMENU:
    case VK_DIVIDE:
    case VK_APPS:
        return true;
    }
    return false;
}

INPUT KeyInput(WORD vk, bool up)
{
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
    in.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (IsExtendedKey(vk) ? KEYEVENTF_EXTENDEDKEY : 0);
    return in;
}

// A character with no key behind it: TranslateMessage makes it a WM_CHAR.
INPUT UnicodeInput(wchar_t ch, bool up)
{
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wScan = ch;
    in.ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
    return in;
}

std::wstring Widen(const std::string& text)
{
    std::wstring wide(text.size(), L'\0');
    const int n = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &wide[0],
                                      static_cast<int>(wide.size()));
    wide.resize(n > 0 ? n : 0);
    return wide;
}

bool HasFocusIn(HWND hwndControl)
{
    HWND hwndFocus = FocusedWindow(GetAncestor(hwndControl, GA_ROOT));
    return hwndFocus && (hwndFocus == hwndControl || IsChild(hwndControl, hwndFocus));
}

bool SendInputs(INPUT* inputs, UINT count)
{
    return SendInput(count, inputs, sizeof(INPUT)) == count;
}

// Under Wine a character of two bytes in the code page reaches the ANSI
// edit of an ANSI dialog as two '?': typed, or posted as WM_CHAR or
// WM_IME_CHAR, it is converted a byte at a time on its way through the
// program's loop (IsDialogMessageA). Sent straight to the edit as a UTF-16
// WM_CHAR it lands whole, with one EN_CHANGE: so those are sent.
bool TypeCharacter(HWND hwndEdit, wchar_t ch)
{
    if (ch >= 0x80)
    {
        DWORD_PTR ignored = 0;
        return SendMessageTimeoutW(hwndEdit, WM_CHAR, ch, 1, SMTO_NORMAL, kMessageTimeoutMs, &ignored) != 0;
    }
    INPUT keys[2] = {UnicodeInput(ch, false), UnicodeInput(ch, true)};
    return SendInputs(keys, 2);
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

bool MouseDoubleClickAt(POINT ptScreen)
{
    if (!MoveMouse(ptScreen))
        return false;
    INPUT clicks[4] = {MouseInput(MOUSEEVENTF_LEFTDOWN, ptScreen), MouseInput(MOUSEEVENTF_LEFTUP, ptScreen),
                       MouseInput(MOUSEEVENTF_LEFTDOWN, ptScreen), MouseInput(MOUSEEVENTF_LEFTUP, ptScreen)};
    return SendInputs(clicks, 4);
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

bool FocusControl(HWND hwndControl, DWORD dwTimeoutMs)
{
    HWND hwndTop = GetAncestor(hwndControl, GA_ROOT);
    if (!hwndTop || !BringToFront(hwndTop, dwTimeoutMs))
        return false;
    if (HasFocusIn(hwndControl))
        return true;
    if (HasClass(hwndTop, "#32770"))
        SendTimed(hwndTop, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(hwndControl), TRUE);
    else
        MouseClick(hwndControl);
    return WaitUntil([&] { return HasFocusIn(hwndControl); }, dwTimeoutMs, 5);
}

bool PressKey(HWND hwndTop, WORD vk)
{
    return PressKeys(hwndTop, {vk});
}

bool PressKeys(HWND hwndTop, const std::vector<WORD>& keys)
{
    if (!BringToFront(hwndTop))
        return false;
    std::vector<INPUT> inputs;
    for (WORD vk : keys)
        inputs.push_back(KeyInput(vk, false));
    for (auto it = keys.rbegin(); it != keys.rend(); ++it)
        inputs.push_back(KeyInput(*it, true));
    return SendInputs(inputs.data(), static_cast<UINT>(inputs.size()));
}

bool TypeText(HWND hwndEdit, const std::string& text, DWORD dwTimeoutMs)
{
    if (!FocusControl(hwndEdit, dwTimeoutMs))
        return false;
    // The caret after the last character (the focus may have selected all).
    SendTimed(hwndEdit, EM_SETSEL, INT_MAX, INT_MAX);
    for (wchar_t ch : Widen(text))
    {
        const auto before = WindowText(hwndEdit);
        if (!before || !TypeCharacter(hwndEdit, ch) ||
            !WaitUntil([&] { return WindowText(hwndEdit) != before; }, dwTimeoutMs, 5))
            return false;
    }
    return true;
}

bool PostKey(HWND hwndTop, WORD vk)
{
    HWND hwndFocus = FocusedWindow(hwndTop);
    HWND hwndTarget = hwndFocus ? hwndFocus : hwndTop;
    return PostMessageA(hwndTarget, WM_KEYDOWN, vk, KeyLParam(vk, false)) &&
           PostMessageA(hwndTarget, WM_KEYUP, vk, KeyLParam(vk, true));
}

}  // namespace uidrv
