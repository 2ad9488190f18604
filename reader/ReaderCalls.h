// The reader library calls the two threads make, serialised.
//
// The library's tolerance for a save during a poll is unknown, so every call
// and the copy of its result happen under one lock. The lock is held for
// that only, never across a window message: the worker waits for the UI
// thread while it writes a label, and a UI thread waiting for a lock the
// worker holds there would deadlock.
#pragma once

#include "framework/afxstr.h"

int ReaderReadCard();
// The property's value in the program's code page; empty when it has none.
CString ReaderGetProp(const wchar_t* pszKey);
int ReaderSaveIDCard(const wchar_t* pszPath);
