// The worker's side of the desk bridge and of the hotkey: after each good
// read it pins an immutable snapshot of the card on the board, the texts as
// the window shows them (in UTF-8) and the photo encoded once as PNG; after
// each poll, the reader's state. The bridge reads the board only, never the
// library. The hotkey's card on screen gets the same texts.
#pragma once

#include <string>

#include "bridge/card_snapshot.h"
#include "framework/afxstr.h"
#include "reader/ReadView.h"
#include "typing/shown_card.h"

class CCardPublisher
{
public:
    // Null: nothing is published.
    void SetBoard(CSnapshotBoard* pBoard) { m_pBoard = pBoard; }
    // Null: no card is offered to the hotkey.
    void SetShownCard(CShownCard* pShownCard) { m_pShownCard = pShownCard; }
    // A holder field as shown, or a raw date the card gave.
    void SetShown(KxHolderField field, const char* pszText);
    void SetDates(const CString& strBirth, const CString& strValidFrom, const CString& strValidTo);
    // The card is on screen, its photo in strPhotoPath (UTF-16 path).
    void PublishCard(const std::wstring& strPhotoPath);
    // The code VXRC_ReadCard answered, as soon as it answered: a card read
    // (or one that failed to read) withdraws the card before it from the
    // bridge and the hotkey before anything of the new one is fetched.
    void PublishReaderCode(int nCode);

private:
    CSnapshotBoard* m_pBoard = nullptr;
    CShownCard* m_pShownCard = nullptr;
    KxCardSnapshot m_card;  // filled field by field during a read
};
