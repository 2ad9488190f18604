// The main window as the polling worker sees it (the labels it writes, the
// photo it has drawn, the record it saved) and the save and print buttons.
#include "core/status_table.h"
#include "core/texts.h"
#include "mainwnd/HolderPhoto.h"
#include "mainwnd/KarovexDlg.h"
#include "reader/RecordPrint.h"

// Called on the worker: its writes go to the UI thread in one sent message
// (no lock is held here) and are carried out there, in order, while the
// worker waits; each is the label's own WM_SETTEXT.
void CKarovexDlg::SetStatusTexts(const KxStatusWrite* pWrites, int nWrites)
{
    SendMessage(WM_KX_STATUS_WRITES, static_cast<WPARAM>(nWrites), reinterpret_cast<LPARAM>(pWrites));
}

LRESULT CKarovexDlg::OnStatusWrites(WPARAM wParam, LPARAM lParam)
{
    const auto* pWrites = reinterpret_cast<const KxStatusWrite*>(lParam);
    for (int i = 0; i < static_cast<int>(wParam); ++i)
    {
        CTransparentStatic& label = pWrites[i].line == KxStatusLine::ReaderState ? m_lblReaderState : m_lblMessage;
        label.SetText(pWrites[i].pszText);
    }
    return 0;
}

void CKarovexDlg::SetHolderText(KxHolderField field, const char* pszText)
{
    CTransparentStatic* const labels[] = {&m_lblName,       &m_lblSex,      &m_lblNation,  &m_lblBirthYear,
                                          &m_lblBirthMonth, &m_lblBirthDay, &m_lblAddress, &m_lblIdNumber,
                                          &m_lblIssuer,     &m_lblValidity};
    labels[static_cast<int>(field)]->SetWindowText(pszText);
}

// Called by the worker after each good read and by every paint while a
// card is shown. A window is drawn by the thread that owns it: the worker's
// call is carried out on the UI thread while the worker waits, as its label
// writes are (a picture drawn by a thread that never handles messages can
// stay off the screen until the owner next wakes, as under Wine).
void CKarovexDlg::DrawHolderPhoto()
{
    if (::GetWindowThreadProcessId(m_hWnd, nullptr) != ::GetCurrentThreadId())
    {
        SendMessage(WM_KX_DRAW_PHOTO);  // no lock is held here
        return;
    }
    // The erase puts the picture back first, so the transparent surround
    // never shows an earlier photo.
    m_lblPhoto.InvalidateRect(nullptr, TRUE);
    m_lblPhoto.UpdateWindow();
    m_photo.Draw(m_lblPhoto);
}

// The worker has read a card: its photo is read, checked, decoded and keyed
// now, while zp.bmp is the card's, and kept for every paint until the next
// card. A paint never reads the file, which the library may by then be
// rewriting for the next card. A card without a photo leaves none.
LRESULT CKarovexDlg::OnDrawPhotoRequest(WPARAM, LPARAM)
{
    std::wstring strPath;
    AfxAnsiToWide(CString(m_embeddedFont.m_szAppDir), strPath);  // empty if it has no UTF-16 form
    m_photo.Load(strPath + L"zp.bmp");
    DrawHolderPhoto();
    return 0;
}

// The path comes from the worker by a sent message, so that the saved path
// is touched on the UI thread only.
void CKarovexDlg::RecordSaved(const CString& strPath)
{
    SendMessage(WM_KX_RECORD_SAVED, 0, reinterpret_cast<LPARAM>(&strPath));
}

LRESULT CKarovexDlg::OnRecordSaved(WPARAM, LPARAM lParam)
{
    m_strSavedPath = *reinterpret_cast<const CString*>(lParam);
    if (m_pRecordsDlg)
        m_pRecordsDlg->OnRecordSaved();  // lists it after this message has returned
    return 0;
}

// The save is the worker's: it alone calls the library while the window is
// up, and it files the record under the number of the card it read.
void CKarovexDlg::OnBnClickedSave()
{
    m_worker.RequestSave();
}

void CKarovexDlg::OnBnClickedPrint()
{
    if (m_strSavedPath.IsEmpty())
    {
        m_lblMessage.SetText(kStatusBlank);
        m_lblMessage.SetText(kTxtSaveFirst);
        return;
    }
    PrintRecord(m_strSavedPath);
}
