// What the records window's buttons do: print, show in Explorer, export,
// delete. Each acts on the records the operator selected (export on the
// whole list) and never on a path made from outside input: record paths
// are the folder's own files, listed by their checked names.
#include <windows.h>

#include <commdlg.h>
#include <shellapi.h>

#include <cstdio>

#include "core/texts.h"
#include "framework/afxconv.h"
#include "reader/RecordPrint.h"
#include "records/record_csv.h"
#include "recordswnd/RecordsDlg.h"
#include "recordswnd/record_list.h"

namespace
{

std::wstring Wide(const char* pszAnsi)
{
    std::wstring wide;
    AfxAnsiToWide(CString(pszAnsi), wide);
    return wide;
}

CString Formatted(const char* pszFormat, int nValue)
{
    char text[256];
    std::snprintf(text, sizeof text, pszFormat, nValue);
    return CString(text);
}

bool WriteWholeFile(const std::wstring& strPath, const std::string& bytes)
{
    const HANDLE hFile =
        ::CreateFileW(strPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return false;
    DWORD cbWritten = 0;
    const bool ok = ::WriteFile(hFile, bytes.data(), static_cast<DWORD>(bytes.size()), &cbWritten, nullptr) &&
                    cbWritten == bytes.size();
    return ::CloseHandle(hFile) && ok;
}

// The file name the save dialog offers: 身份证记录-20261217.csv.
std::wstring DefaultExportName()
{
    SYSTEMTIME st{};
    ::GetLocalTime(&st);
    wchar_t szDate[16];
    std::swprintf(szDate, 16, L"-%04u%02u%02u.csv", st.wYear, st.wMonth, st.wDay);
    return Wide(kTxtRecExportName) + szDate;
}

}  // namespace

void CRecordsDlg::OnBnClickedPrint()
{
    const std::vector<KxRecordRow> rows = SelectedRows();
    if (rows.empty())
        return Notify(kTxtRecSelectFirst);
    // The record in front of the operator: the first selected, one job.
    const std::wstring strPath = m_folder.PathOf(rows.front());
    if (!strPath.empty())
        PrintRecord(AfxWideToAnsi(strPath.c_str()));
}

void CRecordsDlg::OnBnClickedOpenFolder()
{
    const std::vector<KxRecordRow> rows = SelectedRows();
    if (rows.empty())
        return Notify(kTxtRecSelectFirst);
    // The path is the folder's own file (of a checked number: no quote can
    // end the argument early), quoted as one argument.
    const std::wstring strPath = m_folder.PathOf(rows.front());
    if (strPath.empty())
        return;
    const std::wstring strArgs = L"/select,\"" + strPath + L"\"";
    ::ShellExecuteW(m_hWnd, L"open", L"explorer.exe", strArgs.c_str(), nullptr, SW_SHOWNORMAL);
}

void CRecordsDlg::OnBnClickedExport()
{
    wchar_t szFile[MAX_PATH * 4] = L"";
    lstrcpynW(szFile, DefaultExportName().c_str(), MAX_PATH);
    const std::wstring strTitle = Wide(kTxtRecExportTitle);
    std::wstring strFilter = Wide(kTxtRecExportFilter);
    strFilter += L'\0';
    strFilter += L"*.csv";
    strFilter += L'\0';
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = m_hWnd;
    ofn.lpstrFilter = strFilter.c_str();  // the string's own terminator ends the list
    ofn.lpstrFile = szFile;
    ofn.nMaxFile = static_cast<DWORD>(std::size(szFile));
    ofn.lpstrTitle = strTitle.c_str();
    ofn.lpstrDefExt = L"csv";
    ofn.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
    if (!::GetSaveFileNameW(&ofn))
        return;
    const std::vector<KxRecordRow> rows = ListedRows();
    if (!WriteWholeFile(szFile, RecordsCsv(rows, true)))
        return Notify(kTxtRecExportFailed);
    Notify(Formatted(kTxtRecExported, static_cast<int>(rows.size())));
}

void CRecordsDlg::OnBnClickedDelete()
{
    const std::vector<KxRecordRow> rows = SelectedRows();
    if (rows.empty())
        return Notify(kTxtRecSelectFirst);
    const CString strQuestion = Formatted(kTxtRecDeleteQuestion, static_cast<int>(rows.size()));
    if (::MessageBoxA(m_hWnd, strQuestion, kTxtRecDeleteCaption, MB_OKCANCEL | MB_ICONWARNING | MB_DEFBUTTON2) != IDOK)
        return;
    m_preview.Load(std::wstring());
    std::vector<KxRecordRow> deleted;
    const int nFailed = m_folder.Delete(rows, deleted);
    m_strNotice = nFailed ? Formatted(kTxtRecDeleteFailed, nFailed) : CString();
    Refilter({});
    Reload(std::move(deleted));  // their rows go from the index first, before the folder is read again
}
