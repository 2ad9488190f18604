// The worker's side of the records index: it remembers the holder fields
// of the card on display and, after a save the library reported done, files
// them under the saved number. The record images stay the truth: nothing
// here can fail a save, and a locked index holds the worker no longer than
// its busy timeout.
#pragma once

#include <string>

#include "framework/afxstr.h"
#include "reader/ReadView.h"
#include "records/RecordIndex.h"

class CRecordIndexer
{
public:
    // A holder field as the main window shows it (code page 936).
    void SetShown(KxHolderField field, const char* pszText);
    // widePath: the saved image. No row when the file is not there after all.
    void RecordSaved(const std::wstring& widePath);

private:
    KxRecordRow ShownRow(const std::string& fileName) const;

    CString m_strFields[10];  // by KxHolderField
    CRecordIndex m_index;     // opened on the first save, on the worker
    std::string m_strIndexPath;
};
