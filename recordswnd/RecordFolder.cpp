#include "recordswnd/RecordFolder.h"

#include <windows.h>

#include "core/iso_time.h"
#include "framework/afxconv.h"
#include "records/record_scan.h"

namespace
{

// The window waits this long at most for another program's write; the
// list then shows the files alone.
constexpr int kIndexBusyMs = 500;

std::string LocalIso(const FILETIME& ftUtc)
{
    FILETIME ftLocal{};
    SYSTEMTIME st{};
    if (!::FileTimeToLocalFileTime(&ftUtc, &ftLocal) || !::FileTimeToSystemTime(&ftLocal, &st))
        return std::string();
    return FormatIsoTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
}

}  // namespace

void CRecordFolder::Open(const CString& strAppDir)
{
    std::wstring strDir;
    AfxAnsiToWide(strAppDir, strDir);
    m_strFolder = strDir + L"CardBmp\\";
    const DWORD dwAttributes = ::GetFileAttributesW(m_strFolder.c_str());
    m_bFolderExists = dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_DIRECTORY);
    // The connection stays open between readings; one that could not be
    // opened is tried again. No folder, no records: the index is not made
    // ahead of the first save.
    if (m_bFolderExists && !m_index.IsOpen())
        m_indexState = m_index.Open(AfxWideToUtf8(m_strFolder + L"records.db"), kIndexBusyMs);
    else if (!m_bFolderExists)
        m_indexState = KxIndexState::Failed;
    Rescan();
}

void CRecordFolder::ReadFolder(std::vector<KxFoundFile>& files)
{
    WIN32_FIND_DATAW data{};
    const HANDLE hFind = ::FindFirstFileExW((m_strFolder + L"*.jpg").c_str(), FindExInfoBasic, &data,
                                            FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (hFind == INVALID_HANDLE_VALUE)
        return;
    do
    {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            files.push_back({AfxWideToUtf8(data.cFileName), LocalIso(data.ftLastWriteTime)});
    } while (::FindNextFileW(hFind, &data));
    ::FindClose(hFind);
}

void CRecordFolder::Rescan()
{
    std::vector<KxFoundFile> files;
    if (m_bFolderExists)
        ReadFolder(files);
    std::vector<KxRecordRow> indexed;
    if (m_index.IsOpen() && !m_index.AllRows(indexed))
        indexed.clear();
    KxScanResult scan = ReconcileRecords(indexed, files);
    if (m_index.IsOpen() && !scan.droppedIds.empty())
        m_index.Remove(scan.droppedIds);
    m_vecRows = std::move(scan.rows);
}

std::wstring CRecordFolder::PathOf(const KxRecordRow& row) const
{
    // Listed numbers passed IsSafeRecordName as file names; a file name
    // read from the index is never made into a path.
    return m_strFolder + AfxUtf8ToWide(row.idNumber) + L".jpg";
}

int CRecordFolder::Delete(const std::vector<KxRecordRow>& rows)
{
    int nFailed = 0;
    std::vector<std::string> ids;
    for (const KxRecordRow& row : rows)
    {
        if (::DeleteFileW(PathOf(row).c_str()) || ::GetLastError() == ERROR_FILE_NOT_FOUND)
            ids.push_back(row.idNumber);
        else
            ++nFailed;
    }
    if (m_index.IsOpen() && !ids.empty())
        m_index.Remove(ids);
    Rescan();
    return nFailed;
}
