#include "recordswnd/RecordFolder.h"

#include <windows.h>

#include <algorithm>
#include <unordered_set>

#include "core/record_path.h"
#include "framework/afxconv.h"

void CRecordFolder::SetAppDir(const CString& strAppDir)
{
    std::wstring strDir;
    AfxAnsiToWide(strAppDir, strDir);
    m_strFolder = strDir + L"CardBmp\\";
}

void CRecordFolder::Apply(KxRecordLoad&& load)
{
    m_indexState = load.indexState;
    m_bFolderExists = load.bFolderExists;
    m_bFolderIncomplete = load.bFolderIncomplete;
    m_vecRows = std::move(load.rows);
}

std::wstring CRecordFolder::PathOf(const KxRecordRow& row) const
{
    // Listed numbers were checked as they were read; checked again here, on
    // every path to the file system and the shell. A file name read from the
    // index is never made into a path.
    if (!IsSafeRecordName(row.idNumber))
        return std::wstring();
    return m_strFolder + AfxUtf8ToWide(row.idNumber) + L".jpg";
}

int CRecordFolder::Delete(const std::vector<KxRecordRow>& rows, std::vector<KxRecordRow>& deleted)
{
    int nFailed = 0;
    std::unordered_set<std::string> deletedIds;
    for (const KxRecordRow& row : rows)
    {
        const std::wstring strPath = PathOf(row);
        if (!strPath.empty() && (::DeleteFileW(strPath.c_str()) || ::GetLastError() == ERROR_FILE_NOT_FOUND))
        {
            deletedIds.insert(row.idNumber);
            deleted.push_back(row);
        }
        else
            ++nFailed;
    }
    m_vecRows.erase(std::remove_if(m_vecRows.begin(), m_vecRows.end(),
                                   [&](const KxRecordRow& row) { return deletedIds.count(row.idNumber) != 0; }),
                    m_vecRows.end());
    return nFailed;
}
