#include "recordswnd/RecordFolder.h"

#include <windows.h>

#include <algorithm>
#include <ctime>

#include "core/iso_time.h"
#include "framework/afxconv.h"
#include "records/record_query.h"
#include "records/record_scan.h"

namespace
{

// The window waits this long at most for another program's write; the
// list then shows the files alone.
constexpr int kIndexBusyMs = 500;

std::string UpperAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::string LocalIso(const FILETIME& ftUtc)
{
    FILETIME ftLocal{};
    SYSTEMTIME st{};
    if (!::FileTimeToLocalFileTime(&ftUtc, &ftLocal) || !::FileTimeToSystemTime(&ftLocal, &st))
        return std::string();
    return FormatIsoTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
}

std::string TodayCutoff(KxPeriod period)
{
    SYSTEMTIME st{};
    ::GetLocalTime(&st);
    return PeriodCutoff(period, st.wYear, st.wMonth, st.wDay);
}

}  // namespace

void CRecordFolder::Open(const CString& strAppDir)
{
    std::wstring strDir;
    AfxAnsiToWide(strAppDir, strDir);
    m_strFolder = strDir + L"CardBmp\\";
    const DWORD dwAttributes = ::GetFileAttributesW(m_strFolder.c_str());
    m_bFolderExists = dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_DIRECTORY);
    m_index.Close();
    m_indexState = KxIndexState::Failed;
    // No folder, no records: the index is not made ahead of the first save.
    if (m_bFolderExists)
        m_indexState = m_index.Open(AfxWideToUtf8(m_strFolder + L"records.db"), kIndexBusyMs);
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
    const DWORD dwAttributes = ::GetFileAttributesW(m_strFolder.c_str());
    m_bFolderExists = dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_DIRECTORY);
    if (m_bFolderExists)
        ReadFolder(files);
    std::vector<KxRecordRow> indexed;
    if (m_index.IsOpen() && !m_index.AllRows(indexed))
        indexed.clear();
    KxScanResult scan = ReconcileRecords(indexed, files);
    if (m_index.IsOpen() && !scan.droppedIds.empty())
        m_index.Remove(scan.droppedIds);

    m_vecFileNames.clear();
    m_vecUnindexed.clear();
    for (KxRecordRow& row : scan.rows)
    {
        m_vecFileNames.push_back(UpperAscii(row.fileName));
        if (!row.bIndexed || !m_index.IsOpen())
            m_vecUnindexed.push_back(std::move(row));
    }
    std::sort(m_vecFileNames.begin(), m_vecFileNames.end());
}

void CRecordFolder::Query(const CString& strSearch, KxPeriod period, std::vector<KxRecordRow>& rows)
{
    rows.clear();
    const std::string strUtf8 = AfxAnsiToUtf8(strSearch);
    const std::string strCutoff = TodayCutoff(period);
    if (m_index.IsOpen() && m_index.Query(strUtf8, strCutoff, rows))
    {
        // A file removed since the folder was read is not listed.
        rows.erase(std::remove_if(rows.begin(), rows.end(),
                                  [&](const KxRecordRow& row) {
                                      return !std::binary_search(m_vecFileNames.begin(), m_vecFileNames.end(),
                                                                 UpperAscii(row.fileName));
                                  }),
                   rows.end());
    }
    for (const KxRecordRow& row : m_vecUnindexed)
        if (row.lastSaved >= strCutoff && MatchesSearch(row, strUtf8))
            rows.push_back(row);
}

std::wstring CRecordFolder::PathOf(const KxRecordRow& row) const
{
    return m_strFolder + AfxUtf8ToWide(row.fileName);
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
