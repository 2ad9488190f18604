#include "typing/KeyTyper.h"

#include <windows.h>

#include <vector>

namespace
{

void AddKey(std::vector<INPUT>& inputs, WORD wVk, WORD wScan, DWORD dwFlags)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = wVk;
    input.ki.wScan = wScan;
    input.ki.dwFlags = dwFlags;
    inputs.push_back(input);
    input.ki.dwFlags = dwFlags | KEYEVENTF_KEYUP;
    inputs.push_back(input);
}

bool IsDown(int nVk)
{
    return (::GetAsyncKeyState(nVk) & 0x8000) != 0;
}

}  // namespace

bool SendKeystrokes(const std::u16string& keys)
{
    std::vector<INPUT> inputs;
    inputs.reserve(keys.size() * 2);
    for (const char16_t unit : keys)
    {
        if (unit == u'\t')
            AddKey(inputs, VK_TAB, static_cast<WORD>(::MapVirtualKeyW(VK_TAB, MAPVK_VK_TO_VSC)), 0);
        else
            AddKey(inputs, 0, static_cast<WORD>(unit), KEYEVENTF_UNICODE);  // a surrogate pair goes as two
    }
    if (inputs.empty())
        return true;
    const UINT nSent = ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    return nSent == inputs.size();
}

bool ForegroundIsOurs()
{
    const HWND hWnd = ::GetForegroundWindow();
    DWORD dwProcessId = 0;
    if (hWnd)
        ::GetWindowThreadProcessId(hWnd, &dwProcessId);
    return dwProcessId == ::GetCurrentProcessId();
}

bool HotkeyKeysDown(const KxHotkey& hotkey)
{
    return IsDown(VK_CONTROL) || IsDown(VK_MENU) || IsDown(VK_SHIFT) || IsDown(VK_LWIN) || IsDown(VK_RWIN) ||
           (hotkey.nKey != 0 && IsDown(static_cast<int>(hotkey.nKey)));
}
