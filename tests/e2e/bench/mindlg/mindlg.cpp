// kxmindlg.exe: the floor the start-up and idle benchmarks compare Karovex
// with, a dialog from a template run modally and nothing else.
//
// With the switch --status (the idle benchmark) the dialog also has two
// plain static controls and, every poll pause, writes them what Karovex
// writes its two status lines on a poll with no card: both blanked, then
// both given their texts. Karovex's idle cost beyond that is then its own.
#include <windows.h>

#include <cstring>

#include "core/poll_pause.h"
#include "core/status_table.h"
#include "mindlg_ids.h"
#include "reader/VXReadcarder.h"

namespace
{

constexpr UINT_PTR kPollTimer = 1;

// The writes of CReadWorker::WriteStatus, from the same table.
void WriteStatusOfAPollWithNoCard(HWND hDlg)
{
    const StatusAction action = StatusForCode(VXRC_NO_CARD, false);
    SetDlgItemTextA(hDlg, IDC_MIN_READER_STATE, kStatusBlank);
    SetDlgItemTextA(hDlg, IDC_MIN_MESSAGE, kStatusBlank);
    SetDlgItemTextA(hDlg, IDC_MIN_READER_STATE, action.pszReader);
    SetDlgItemTextA(hDlg, IDC_MIN_MESSAGE, action.pszMessage);
}

INT_PTR CALLBACK DialogProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg)
    {
    case WM_INITDIALOG:
        if (lParam)  // the status mode
            SetTimer(hDlg, kPollTimer, kPollPauseMs, nullptr);
        return TRUE;
    case WM_TIMER:
        if (wParam == kPollTimer)
            WriteStatusOfAPollWithNoCard(hDlg);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)
        {
            EndDialog(hDlg, LOWORD(wParam));
            return TRUE;
        }
        break;
    }
    return FALSE;
}

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR lpCmdLine, int)
{
    // The start-up benchmark keeps the dialog that does nothing at all.
    const bool bStatus = lpCmdLine && strstr(lpCmdLine, "--status");
    return static_cast<int>(DialogBoxParamA(hInstance, MAKEINTRESOURCEA(bStatus ? IDD_MIN_STATUS : IDD_MIN), nullptr,
                                            &DialogProc, bStatus));
}
