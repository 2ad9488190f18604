// The polling worker: asks the reader for a card twice a second, shows the
// outcome in the status lines and, after a good read, the holder's record.
#include "core/record_format.h"
#include "core/status_table.h"
#include "mainwnd/KarovexDlg.h"
#include "reader/ReaderCalls.h"
#include "reader/VXReadcarder.h"

namespace {

constexpr DWORD kPollPauseMs = 500;

}  // namespace

UINT CKarovexDlg::ReadCardThreadProc(LPVOID pParam)
{
    auto* pDlg = static_cast<CKarovexDlg*>(pParam);
    while (!pDlg->m_bStopThread)
    {
        pDlg->ReadCardOnce();
        ::Sleep(kPollPauseMs);
    }
    return 0;
}

void CKarovexDlg::ReadCardOnce()
{
    const int code = ReaderReadCard();
    const StatusAction action = StatusForCode(code, m_bCardShown != 0);
    if (action.nCardShown >= 0)
        m_bCardShown = action.nCardShown;
    if (action.bWrite)
        WriteStatus(action.pszReader, action.pszMessage);
    if (code == VXRC_CARD_READ)
        ShowIdentityRecord();
}

// Each label write is a sent message, carried out on the UI thread while
// this thread waits.
void CKarovexDlg::WriteStatus(const char* pszReader, const char* pszMessage)
{
    m_lblReaderState.SetText(kStatusBlank);
    m_lblMessage.SetText(kStatusBlank);
    m_lblReaderState.SetText(pszReader);
    m_lblMessage.SetText(pszMessage);
}

void CKarovexDlg::WriteMessage(const char* pszMessage)
{
    m_lblMessage.SetText(kStatusBlank);
    m_lblMessage.SetText(pszMessage);
}

void CKarovexDlg::ShowIdentityRecord()
{
    // Each value is fetched just before it is used, in the card's order.
    m_lblName.SetWindowText(TrimSpaces(ReaderGetProp(VXRC_KEY_NAME).Str()).c_str());
    m_lblSex.SetWindowText(ReaderGetProp(VXRC_KEY_SEX));
    m_lblNation.SetWindowText(ReaderGetProp(VXRC_KEY_NATION));

    const BirthPieces birth = SplitBirthDay(ReaderGetProp(VXRC_KEY_BIRTHDAY).Str());
    m_lblBirthYear.SetWindowText(birth.year.c_str());
    m_lblBirthMonth.SetWindowText(birth.month.c_str());
    m_lblBirthDay.SetWindowText(birth.day.c_str());

    m_lblAddress.SetWindowText(ReaderGetProp(VXRC_KEY_ADDRESS));

    const CString strIdNumber = ReaderGetProp(VXRC_KEY_IDNUM);
    SetIdNumber(strIdNumber);
    m_lblIdNumber.SetWindowText(strIdNumber);

    m_lblIssuer.SetWindowText(ReaderGetProp(VXRC_KEY_ISSUER));

    const CString strStart = ReaderGetProp(VXRC_KEY_LIFE_START);
    const CString strEnd = ReaderGetProp(VXRC_KEY_LIFE_END);
    m_lblValidity.SetWindowText(FormatValidity(strStart.Str(), strEnd.Str()).c_str());

    DrawHolderPhoto();
}

void CKarovexDlg::SetIdNumber(const CString& strIdNumber)
{
    std::lock_guard<std::mutex> lock(m_idNumberLock);
    m_strIdNumber = strIdNumber;
}

CString CKarovexDlg::GetIdNumber()
{
    std::lock_guard<std::mutex> lock(m_idNumberLock);
    return m_strIdNumber;
}
