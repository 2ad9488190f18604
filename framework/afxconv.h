// Conversions between the program's texts (the thread's ANSI code page) and
// UTF-16, for the reader library and GDI+.
#pragma once

#include <string>

#include "framework/afxstr.h"

// Null, or a failed conversion, gives the empty string. Characters the code
// page lacks become its default character.
CString AfxWideToAnsi(const wchar_t* pszWide);

// False when the text has no UTF-16 form; pWide is then left empty.
bool AfxAnsiToWide(const CString& str, std::wstring& wide);

// UTF-8, the records index's encoding: from UTF-16, and between it and the
// program's texts. A failed conversion gives the empty string.
std::string AfxWideToUtf8(const std::wstring& wide);
std::wstring AfxUtf8ToWide(const std::string& utf8);
std::string AfxAnsiToUtf8(const CString& str);
CString AfxUtf8ToAnsi(const std::string& utf8);
