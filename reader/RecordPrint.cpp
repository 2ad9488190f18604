#include "reader/RecordPrint.h"

#include <windows.h>

#include <shellapi.h>

void PrintRecord(const CString& strPath)
{
    ::ShellExecuteA(nullptr, "print", strPath, nullptr, nullptr, SW_SHOWNORMAL);
}
