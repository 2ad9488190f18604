// Text onto the clipboard, as UTF-16 so that any program pastes it as it is.
#pragma once

#include "framework/afxwin.h"

// FALSE when the clipboard could not be had (another program holds it) or
// the text not be copied; the clipboard is then left as it was or empty.
BOOL CopyTextToClipboard(HWND hOwner, const CString& strText);
