/*
 * Reads and changes the child controls of a window with window messages and handle queries.
 * ListControls walks the children and fills one record for each. The combo box functions build on
 * one another: SelectComboItem searches the list from ComboItems, which, like ComboSelectedText,
 * gets its texts from ComboItemText. Nothing is cached, so the controls are asked anew on each
 * call.
 */
#include "uicontrols.h"

#include "uiwindows.h"

#include <algorithm>

namespace uidrv
{
namespace
{

RECT RectInParent(HWND hwnd, HWND hwndParent)
{
    RECT rc = {};
    GetWindowRect(hwnd, &rc);
    // The count of 2 passes the RECT as its two corner points; for a mirrored parent the call then
    // also keeps left and right in order.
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

// Asked in UTF-16 and converted here: Wine answers CB_GETLBTEXTA sent from
// another process with the UTF-16 text, not the program's code page.
std::optional<std::string> ComboItemText(HWND hwndCombo, int index)
{
    DWORD_PTR length = 0;
    // CB_ERR comes back for an index no longer in the list, for instance when it shrank after
    // being counted. It must be caught before the buffer is sized, as -1 plus 1 would give no room
    // at all.
    if (!SendMessageTimeoutW(hwndCombo, CB_GETLBTEXTLEN, index, 0, SMTO_NORMAL, kMessageTimeoutMs, &length) ||
        static_cast<LRESULT>(length) == CB_ERR)
        return std::nullopt;
    // The length leaves out the terminator that CB_GETLBTEXT writes: "Yes" reports 3 and needs 4.
    std::wstring wide(length + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(hwndCombo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(&wide[0]), SMTO_NORMAL,
                             kMessageTimeoutMs, &copied) ||
        static_cast<LRESULT>(copied) == CB_ERR)
        return std::nullopt;
    wide.resize(copied);
    // Two bytes for each UTF-16 unit is enough for a double-byte code page.
    std::string text(wide.size() * 2, '\0');
    const int n = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), &text[0],
                                      static_cast<int>(text.size()), nullptr, nullptr);
    text.resize(n > 0 ? n : 0);
    return text;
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

bool SetControlText(HWND hwndControl, const std::string& text)
{
    LRESULT ok = 0;
    return SendTimed(hwndControl, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), &ok) && ok;
}

std::optional<std::vector<std::string>> ComboItems(HWND hwndCombo)
{
    LRESULT count = 0;
    if (!SendTimed(hwndCombo, CB_GETCOUNT, 0, 0, &count) || count < 0)
        return std::nullopt;
    std::vector<std::string> items;
    for (int i = 0; i < count; ++i)
    {
        auto text = ComboItemText(hwndCombo, i);
        // One failed item gives up the whole list, so that positions in the vector always equal
        // combo box indices, as SelectComboItem needs.
        if (!text)
            return std::nullopt;
        items.push_back(*text);
    }
    return items;
}

std::optional<std::string> ComboSelectedText(HWND hwndCombo)
{
    LRESULT index = 0;
    if (!SendTimed(hwndCombo, CB_GETCURSEL, 0, 0, &index))
        return std::nullopt;
    return index == CB_ERR ? std::string() : ComboItemText(hwndCombo, static_cast<int>(index));
}

// CB_FINDSTRINGEXACT would ignore case: the items are compared here instead.
bool SelectComboItem(HWND hwndCombo, const std::string& text)
{
    const auto items = ComboItems(hwndCombo);
    if (!items)
        return false;
    const auto it = std::find(items->begin(), items->end(), text);
    // The first of several equal items wins. Without a match this is the item count, which the
    // end() test below keeps from being sent.
    const WPARAM index = it - items->begin();
    LRESULT selected = CB_ERR;
    // CB_SETCURSEL does not notify the owner by itself, so the WM_COMMAND is built here: control
    // id in the low word, notification in the high word.
    const WPARAM command = MAKEWPARAM(GetDlgCtrlID(hwndCombo), CBN_SELCHANGE);
    return it != items->end() && SendTimed(hwndCombo, CB_SETCURSEL, index, 0, &selected) &&
           selected == static_cast<LRESULT>(index) &&
           SendTimed(GetParent(hwndCombo), WM_COMMAND, command, reinterpret_cast<LPARAM>(hwndCombo));
}

POINT CenterOf(HWND hwnd)
{
    RECT rc = {};
    GetWindowRect(hwnd, &rc);
    return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

}  // namespace uidrv
