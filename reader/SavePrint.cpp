// Saving the card record through the reader library, and printing the
// record saved last through the shell.
#include <windows.h>

#include <shellapi.h>

#include <string>

#include "core/record_path.h"
#include "core/texts.h"
#include "mainwnd/KarovexDlg.h"
#include "reader/ReaderCalls.h"
#include "reader/VXReadcarder.h"

void CKarovexDlg::OnBnClickedSave()
{
    const CString strIdNumber = GetIdNumber();
    // An empty number and one that is no plain file name are both "no number".
    if (!IsSafeRecordName(strIdNumber.Str()))
    {
        WriteMessage(kTxtSaveFailed);
        return;
    }
    const CString strPath = RecordPath(m_embeddedFont.m_szAppDir, strIdNumber.Str());
    std::wstring widePath;
    if (!AfxAnsiToWide(strPath, widePath) || ReaderSaveIDCard(widePath.c_str()) != VXRC_SAVED)
    {
        WriteMessage(kTxtSaveFailed);
        return;
    }
    WriteMessage(kTxtSaveOk);
    m_strSavedPath = strPath;
}

void CKarovexDlg::OnBnClickedPrint()
{
    if (m_strSavedPath.IsEmpty())
    {
        WriteMessage(kTxtSaveFirst);
        return;
    }
    // The outcome is the shell's: the program reports nothing of it.
    ::ShellExecuteA(nullptr, "print", m_strSavedPath, nullptr, nullptr, SW_SHOWNORMAL);
}
