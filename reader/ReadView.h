// Where the polling worker shows what it finds: the main window, seen from
// the reader's side. Each call is carried out on the UI thread, which owns
// the windows, while the worker waits for it (a sent message), so the
// worker never runs ahead of the screen.
#pragma once

#include "framework/afxstr.h"

enum class KxStatusLine
{
    ReaderState,  // the reader's connection
    Message,      // the outcome of the last read or save
};

// The holder fields, in the order a record is written.
enum class KxHolderField
{
    Name,
    Sex,
    Nation,
    BirthYear,
    BirthMonth,
    BirthDay,
    Address,
    IdNumber,
    Issuer,
    Validity,
};

// One write of a status line, through the label's SetText.
struct KxStatusWrite
{
    KxStatusLine line;
    const char* pszText;
};

class IReadView
{
public:
    // The status lines written in this order, all in one visit to the UI
    // thread: a poll blanks both lines, then gives each its text, and
    // four sent messages would wake that thread, and the worker after it,
    // four times a poll.
    virtual void SetStatusTexts(const KxStatusWrite* pWrites, int nWrites) = 0;
    // The plain window text of a holder field, written once per good read.
    virtual void SetHolderText(KxHolderField field, const char* pszText) = 0;
    // Draws the photo the library left for the card just read.
    virtual void DrawHolderPhoto() = 0;
    // A save succeeded: the record at strPath is the one print now prints.
    virtual void RecordSaved(const CString& strPath) = 0;

protected:
    ~IReadView() = default;
};
