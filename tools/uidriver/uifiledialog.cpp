/*
 * Recognises a common file dialog, fills in its name box and sees it closed. FindFileDialog waits
 * for a window that passes IsFileDialog, which relies on FileNameBox. SaveFileAs and
 * CancelFileDialog then post a click and wait for Closed. The click is posted because the button's
 * handler may run a modal box, and a sent click would not return until that box was answered.
 */
#include "uifiledialog.h"

#include "uicontrols.h"
#include "uiinput.h"
#include "uiwait.h"
#include "uiwindows.h"

namespace uidrv
{
namespace
{

// A box the file dialog shows over itself ("replace it?", "not found").
HWND BoxOver(HWND hwndDialog)
{
    // Ownership ties the box to this dialog; boxes over the program's other windows are passed
    // over.
    for (HWND hwnd : TopLevelWindows(ProcessOf(hwndDialog)))
        if (hwnd != hwndDialog && GetWindow(hwnd, GW_OWNER) == hwndDialog && IsWindowVisible(hwnd) &&
            HasClass(hwnd, "#32770"))
            return hwnd;
    return nullptr;
}

BOOL CALLBACK FirstEdit(HWND hwnd, LPARAM lParam)
{
    if (!HasClass(hwnd, "Edit"))
        return TRUE;
    *reinterpret_cast<HWND*>(lParam) = hwnd;
    // FALSE ends the enumeration at the first edit; without one the caller's handle stays null.
    return FALSE;
}

bool Closed(HWND hwndDialog)
{
    // An ending dialog is hidden before it is destroyed, so hidden counts as closed.
    return !IsWindow(hwndDialog) || !IsWindowVisible(hwndDialog);
}

}  // namespace

HWND FileNameBox(HWND hwndDialog)
{
    if (HWND hwndEdit = GetDlgItem(hwndDialog, kFileNameEditId))
        return hwndEdit;
    // Wine nests it: a ComboBoxEx32, its ComboBox, then the Edit.
    HWND hwndCombo = GetDlgItem(hwndDialog, kFileNameComboId);
    HWND hwndEdit = nullptr;
    if (hwndCombo)
        EnumChildWindows(hwndCombo, FirstEdit, reinterpret_cast<LPARAM>(&hwndEdit));
    return hwndEdit;
}

bool IsFileDialog(HWND hwnd)
{
    return HasClass(hwnd, "#32770") && FileNameBox(hwnd) && GetDlgItem(hwnd, IDOK) && IsWindowVisible(hwnd);
}

HWND FindFileDialog(DWORD dwPid, HWND hwndOwner, DWORD dwTimeoutMs)
{
    return WaitForWindow(
        dwPid, [&](HWND hwnd) { return (!hwndOwner || GetWindow(hwnd, GW_OWNER) == hwndOwner) && IsFileDialog(hwnd); },
        dwTimeoutMs);
}

bool SaveFileAs(HWND hwndDialog, const std::string& path, DWORD dwTimeoutMs, bool* pbAskedToReplace)
{
    if (pbAskedToReplace)
        *pbAskedToReplace = false;
    HWND hwndName = FileNameBox(hwndDialog);
    HWND hwndSave = GetDlgItem(hwndDialog, IDOK);
    if (!hwndName || !hwndSave || !SetControlText(hwndName, path) || !PostClick(hwndSave))
        return false;
    bool bOtherBox = false;
    WaitUntil(
        [&] {
            HWND hwndBox = BoxOver(hwndDialog);
            if (!hwndBox)
                return Closed(hwndDialog);
            // The replace question is the one box with Yes and No.
            HWND hwndYes = GetDlgItem(hwndBox, IDYES);
            // The assignment is meant: it ends the wait and records that it ended on a foreign
            // box.
            if (!hwndYes || !GetDlgItem(hwndBox, IDNO))
                return bOtherBox = true;
            if (pbAskedToReplace)
                *pbAskedToReplace = true;
            PostClick(hwndYes);
            // Looking again before the box is gone could find the same box and press Yes twice.
            WaitUntil([&] { return !IsWindow(hwndBox); }, dwTimeoutMs);
            return false;
        },
        dwTimeoutMs);
    // Asked afresh, so a dialog that closed just as the time ran out still counts.
    return !bOtherBox && Closed(hwndDialog);
}

bool CancelFileDialog(HWND hwndDialog, DWORD dwTimeoutMs)
{
    HWND hwndCancel = GetDlgItem(hwndDialog, IDCANCEL);
    return hwndCancel && PostClick(hwndCancel) && WaitUntil([&] { return Closed(hwndDialog); }, dwTimeoutMs);
}

}  // namespace uidrv
