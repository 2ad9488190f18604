// The worker's side of the desk bridge: after each good read it pins an
// immutable snapshot of the card on the board, the texts as the window
// shows them (in UTF-8) and the photo encoded once as PNG; after each poll,
// the reader's state. The bridge reads the board only, never the library.
#pragma once

#include <string>

#include "bridge/card_snapshot.h"
#include "framework/afxstr.h"
#include "reader/ReadView.h"

class CCardPublisher
{
public:
    // Null: nothing is published.
    void SetBoard(CSnapshotBoard* pBoard) { m_pBoard = pBoard; }
    // A holder field as shown, or a raw date the card gave.
    void SetShown(KxHolderField field, const char* pszText);
    void SetDates(const CString& strBirth, const CString& strValidFrom, const CString& strValidTo);
    // The card is on screen, its photo in strPhotoPath (UTF-16 path).
    void PublishCard(const std::wstring& strPhotoPath);
    // The code VXRC_ReadCard answered.
    void PublishReaderCode(int nCode);

private:
    CSnapshotBoard* m_pBoard = nullptr;
    KxCardSnapshot m_card;  // filled field by field during a read
};
