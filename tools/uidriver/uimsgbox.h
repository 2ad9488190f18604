// Message boxes of the program: found, read and answered from outside.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace uidrv
{

struct MessageBoxInfo
{
    HWND hwnd = nullptr;
    HWND owner = nullptr;
    std::string caption;
    std::string text;
    std::vector<int> buttons;  // control ids: IDOK, IDCANCEL, ...
    int icon = 0;              // the stock icon it shows (IDI_QUESTION, ...) or 0
};

// A visible dialog other than a main window that holds a message text and
// nothing but static controls and buttons: not the program's other dialogs.
bool IsMessageBox(HWND hwnd);
HWND FindMessageBox(DWORD dwPid, DWORD dwTimeoutMs);
// One owned by this window (a box a dialog of the program asks over itself).
HWND FindMessageBoxOwnedBy(HWND hwndOwner, DWORD dwTimeoutMs);
std::optional<MessageBoxInfo> ReadMessageBox(HWND hwndBox);

// Clicks one of its buttons (BM_CLICK posted, as the box may be modal).
bool PressMessageBoxButton(HWND hwndBox, int id);

// Which stock icon the box shows, by comparing its pixels on screen with
// each stock icon drawn on the same background: 0 when it shows none.
int MessageBoxIcon(HWND hwndBox);

}  // namespace uidrv
