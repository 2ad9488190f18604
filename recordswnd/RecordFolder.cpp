#include "recordswnd/RecordFolder.h"

#include <windows.h>

#include <algorithm>
#include <unordered_set>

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
    m_vecRows = std::move(load.rows);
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
    std::unordered_set<std::string> deleted;
    for (const KxRecordRow& row : rows)
    {
        if (::DeleteFileW(PathOf(row).c_str()) || ::GetLastError() == ERROR_FILE_NOT_FOUND)
            deleted.insert(row.idNumber);
        else
            ++nFailed;
    }
    m_vecRows.erase(std::remove_if(m_vecRows.begin(), m_vecRows.end(),
                                   [&](const KxRecordRow& row) { return deleted.count(row.idNumber) != 0; }),
                    m_vecRows.end());
    return nFailed;
}
