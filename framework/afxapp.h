// The application object and the framework's process-wide services.
#pragma once

#include <windows.h>

#include "framework/afxstr.h"

class CWnd;

#define AFX_RESTART_MANAGER_SUPPORT_RESTART 0x01

class CWinApp
{
public:
    CWinApp();
    virtual ~CWinApp();

    virtual BOOL InitInstance();

    // Kept as the application's registry key name; nothing reads it, since
    // the program keeps no settings.
    void SetRegistryKey(LPCSTR lpszRegistryKey) { m_strRegistryKey = lpszRegistryKey; }

    HINSTANCE m_hInstance = nullptr;
    CString m_strAppName;  // the program file's name, set when Run starts
    CString m_strRegistryKey;
    CWnd* m_pMainWnd = nullptr;
    DWORD m_dwRestartManagerSupportFlags = 0;
    bool m_bOleInitialized = false;

    // Entry of the process, called by WinMain.
    int Run(HINSTANCE hInstance);

private:
    int ExitInstance();
};

HINSTANCE AfxGetResourceHandle();

// An OK box with the warning icon, captioned with the application's name.
int AfxMessageBox(LPCSTR lpszText);
BOOL AfxOleInit();
