// Printing a saved card record: the file goes to the shell's "print" verb,
// which prints it with the application registered for it. Calls no reader
// library function, so it runs on the UI thread.
#pragma once

#include "framework/afxstr.h"

// The outcome is the shell's: the program reports nothing of it.
void PrintRecord(const CString& strPath);
