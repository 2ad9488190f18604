// The polling worker: asks the reader for a card twice a second.
#include "mainwnd/KarovexDlg.h"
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
    VXRC_ReadCard();
}
