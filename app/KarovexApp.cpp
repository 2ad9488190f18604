#include "app/KarovexApp.h"

#include <windows.h>

#include <commctrl.h>

#include "core/exit_codes.h"
#include "core/texts.h"
#include "mainwnd/KarovexDlg.h"

CKarovexApp theApp;

CKarovexApp::CKarovexApp()
{
    m_dwRestartManagerSupportFlags = AFX_RESTART_MANAGER_SUPPORT_RESTART;
}

BOOL CKarovexApp::InitInstance()
{
    // Before anything else: a second start touches neither the reader's
    // library nor the settings, the records or the bridge's port.
    if (!m_instance.Claim())
        return FALSE;

    INITCOMMONCONTROLSEX icc{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&icc);

    if (!AfxOleInit())
    {
        AfxMessageBox(kTxtOleInitFailed);
        std::exit(KX_EXIT_OLE);
    }

    CWinApp::InitInstance();
    SetRegistryKey(kTxtRegistryKey);

    CKarovexDlg dlg;
    m_pMainWnd = &dlg;
    dlg.DoModal();
    m_pMainWnd = nullptr;
    return FALSE;  // a dialog application: the process ends with its dialog
}
