// The worker's side of the records index: it remembers the holder fields
// of the card on display and, after a save the library reported done, files
// them under the saved number. The record images stay the truth: nothing
// here can fail a save. An index held by another program costs one save
// its busy timeout and is then left alone for a while; what could not be
// written waits for a later save (CRecordWriter).
#pragma once

#include <string>

#include "framework/afxstr.h"
#include "reader/ReadView.h"
#include "records/RecordWriter.h"

class CRecordIndexer
{
public:
    CRecordIndexer();
    // A holder field as the main window shows it (code page 936).
    void SetShown(KxHolderField field, const char* pszText);
    // widePath: the saved image. No row when the file is not there after all.
    void RecordSaved(const std::wstring& widePath);

private:
    KxRecordRow ShownRow(const std::string& fileName) const;

    CString m_strFields[10];  // by KxHolderField
    CRecordWriter m_writer;   // opens the index on the first save, on the worker
};
