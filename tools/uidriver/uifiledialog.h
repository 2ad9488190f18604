// The common file dialogs of a program (GetSaveFileName, GetOpenFileName),
// answered as an operator would: a full path typed into the file name box,
// then Save; or Cancel.
#pragma once

#include <windows.h>

#include <string>

namespace uidrv
{

// The file name box of the dialog templates: an edit (edt1) in the old
// style, a combo box with an edit (cmb13) in the explorer style.
constexpr int kFileNameEditId = 0x480;
constexpr int kFileNameComboId = 0x47C;

// A visible dialog with a file name box and an OK button.
bool IsFileDialog(HWND hwnd);
// One of the process's, owned by hwndOwner (any owner when it is null).
HWND FindFileDialog(DWORD dwPid, HWND hwndOwner, DWORD dwTimeoutMs);
// The edit an operator types the name into.
HWND FileNameBox(HWND hwndDialog);

// Puts the path in the file name box and presses Save (IDOK); when the
// dialog asks whether to replace the file, answers Yes. True once the
// dialog has closed; false if it is still open when the time is up, or
// shows a box that is not that question (left open for the caller).
bool SaveFileAs(HWND hwndDialog, const std::string& path, DWORD dwTimeoutMs, bool* pbAskedToReplace = nullptr);
// Presses Cancel; true once the dialog has closed.
bool CancelFileDialog(HWND hwndDialog, DWORD dwTimeoutMs);

}  // namespace uidrv
