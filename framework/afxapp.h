// The application object and the framework's process-wide services.
#pragma once

#include <windows.h>

#include "framework/afxstr.h"

class CWnd;

#define AFX_RESTART_MANAGER_SUPPORT_RESTART 0x01

class CWinApp
{
public:
    // With no name, the application is named after its program file.
    explicit CWinApp(LPCSTR lpszAppName = nullptr);
    virtual ~CWinApp();

    virtual BOOL InitInstance();
    virtual int ExitInstance();

    void SetRegistryKey(LPCSTR lpszRegistryKey) { m_strRegistryKey = lpszRegistryKey; }

    HINSTANCE m_hInstance = nullptr;
    CString m_strAppName;
    CString m_strRegistryKey;
    CWnd* m_pMainWnd = nullptr;
    DWORD m_dwRestartManagerSupportFlags = 0;
    bool m_bOleInitialized = false;

    // Entry of the process, called by WinMain.
    int Run(HINSTANCE hInstance);
};

CWinApp* AfxGetApp();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
LPCSTR AfxGetAppName();

// A message box captioned with the application's name; OK-only boxes and
// OK/Cancel boxes without an icon of their own get the warning icon.
int AfxMessageBox(LPCSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
BOOL AfxOleInit();
