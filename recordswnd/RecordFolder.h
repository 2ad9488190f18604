// The desk's records as the records window sees them: the images in
// CardBmp\ (the truth) and the index beside them, which remembers the holder
// fields. Lives on the UI thread; the worker keeps an index connection of
// its own.
#pragma once

#include <string>
#include <vector>

#include "framework/afxstr.h"
#include "records/RecordIndex.h"
#include "records/record_scan.h"

class CRecordFolder
{
public:
    // strAppDir: the program's folder, ending with a backslash. Opens the
    // index (not creating CardBmp\) and reads the folder.
    void Open(const CString& strAppDir);
    KxIndexState IndexState() const { return m_indexState; }
    bool FolderExists() const { return m_bFolderExists; }

    // The folder read again: rows whose file is gone leave the index,
    // files without a row are listed from their names.
    void Rescan();

    // The rows to list for a search (code page 936, as typed) and a period,
    // newest first.
    void Query(const CString& strSearch, KxPeriod period, std::vector<KxRecordRow>& rows);

    // The image's full path.
    std::wstring PathOf(const KxRecordRow& row) const;

    // Deletes the records' files and rows; the number that could not be deleted.
    int Delete(const std::vector<KxRecordRow>& rows);

private:
    void ReadFolder(std::vector<KxFoundFile>& files);

    std::wstring m_strFolder;  // ...\CardBmp\ .
    CRecordIndex m_index;
    KxIndexState m_indexState = KxIndexState::Failed;
    bool m_bFolderExists = false;
    std::vector<KxRecordRow> m_vecUnindexed;  // record files the index has no row for
    std::vector<std::string> m_vecFileNames;  // every record file, upper case, sorted
};
