// The desk's records as the records window lists them: the images in
// CardBmp\ (the truth) and what the index remembers of them, as the last
// reading (CRecordLoader) found them. Lives on the UI thread.
#pragma once

#include <string>
#include <vector>

#include "framework/afxstr.h"
#include "recordswnd/RecordLoader.h"

class CRecordFolder
{
public:
    // strAppDir: the program's folder, ending with a backslash.
    void SetAppDir(const CString& strAppDir);
    // ...\CardBmp\ .
    const std::wstring& Folder() const { return m_strFolder; }

    // What a reading found.
    void Apply(KxRecordLoad&& load);
    KxIndexState IndexState() const { return m_indexState; }
    bool FolderExists() const { return m_bFolderExists; }
    bool FolderIncomplete() const { return m_bFolderIncomplete; }

    // Every record: the index's rows with a file, and the files without a
    // row. The window sorts them in place.
    std::vector<KxRecordRow>& Rows() { return m_vecRows; }

    // The image's full path, made from the record's number; "" for a number
    // that could name no record, of which no path is ever made.
    std::wstring PathOf(const KxRecordRow& row) const;

    // Deletes the records' images and takes them off the list. deleted: the
    // records whose image is gone now, as listed, for their rows to go from
    // the index too. Returns how many could not be deleted.
    int Delete(const std::vector<KxRecordRow>& rows, std::vector<KxRecordRow>& deleted);

private:
    std::wstring m_strFolder;
    KxIndexState m_indexState = KxIndexState::Failed;
    bool m_bFolderExists = false;
    bool m_bFolderIncomplete = false;
    std::vector<KxRecordRow> m_vecRows;
};
