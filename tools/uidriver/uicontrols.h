// The child controls of a window, as the program created them.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace uidrv
{

struct ControlInfo
{
    HWND hwnd = nullptr;
    int id = 0;
    std::string className;
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT rect = {};    // in the parent's client coordinates
    std::string text;  // empty when the control did not answer
};

// Direct children in z-order. A dialog puts each template control below the
// previous one, so for a dialog this is the template (creation) order.
std::vector<ControlInfo> ListControls(HWND hwndParent);

std::optional<std::string> ControlText(HWND hwndParent, int id);
// WM_SETTEXT, sent: an edit tells its owner EN_CHANGE once, as for a paste.
bool SetControlText(HWND hwndControl, const std::string& text);

// A combo box's list, its selected item (empty when none is selected), and
// picking an item by its exact text as a click in the list would: the
// selection set, then CBN_SELCHANGE sent to the owner. False when no item
// has that text.
std::optional<std::vector<std::string>> ComboItems(HWND hwndCombo);
std::optional<std::string> ComboSelectedText(HWND hwndCombo);
bool SelectComboItem(HWND hwndCombo, const std::string& text);

// Centre of a window in screen coordinates: where an operator clicks.
POINT CenterOf(HWND hwnd);

}  // namespace uidrv
