// kxkeys: the operator's keyboard, as a program of its own. `kxkeys.exe down
// VK` presses Ctrl, Alt and the key VK (a number) and leaves them down;
// `kxkeys.exe up VK` lets them go. A test holding the hotkey sends it from
// here, not from the program whose window is in front, as a keyboard is.
#include <windows.h>

#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    const bool bDown = std::strcmp(argv[1], "down") == 0;
    const WORD keys[3] = {VK_CONTROL, VK_MENU, static_cast<WORD>(std::atoi(argv[2]))};
    INPUT inputs[3] = {};
    for (int i = 0; i < 3; ++i)
    {
        inputs[i].type = INPUT_KEYBOARD;
        inputs[i].ki.wVk = keys[bDown ? i : 2 - i];
        inputs[i].ki.dwFlags = bDown ? 0 : KEYEVENTF_KEYUP;
    }
    return SendInput(3, inputs, sizeof(INPUT)) == 3 ? 0 : 1;
}
