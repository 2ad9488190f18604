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
    // index (not creating CardBmp\) unless it is open already, and reads
    // the folder.
    void Open(const CString& strAppDir);
    KxIndexState IndexState() const { return m_indexState; }
    bool FolderExists() const { return m_bFolderExists; }

    // The folder read again: rows whose file is gone leave the index,
    // files without a row are listed from their names.
    void Rescan();

    // Every record: the index's rows with a file, and the files without a
    // row. One query of the index fills it; the window sorts it in place.
    std::vector<KxRecordRow>& Rows() { return m_vecRows; }

    // The image's full path, made from the record's checked number.
    std::wstring PathOf(const KxRecordRow& row) const;

    // Deletes the records' files and rows and reads the folder again; the
    // number that could not be deleted.
    int Delete(const std::vector<KxRecordRow>& rows);

private:
    void ReadFolder(std::vector<KxFoundFile>& files);

    std::wstring m_strFolder;  // ...\CardBmp\ .
    CRecordIndex m_index;
    KxIndexState m_indexState = KxIndexState::Failed;
    bool m_bFolderExists = false;
    std::vector<KxRecordRow> m_vecRows;
};
