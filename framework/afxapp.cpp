#include "framework/afxapp.h"

#include <ole2.h>

#include "framework/afxwnd.h"

namespace {

CWinApp* g_pApp = nullptr;

CString AppNameFromModule(HINSTANCE hInstance)
{
    char path[MAX_PATH] = {};
    ::GetModuleFileNameA(hInstance, path, MAX_PATH);
    const char* name = path;
    for (const char* p = path; *p; p = ::CharNextA(p))
        if (*p == '\\')
            name = p + 1;
    const char* dot = nullptr;
    for (const char* p = name; *p; p = ::CharNextA(p))
        if (*p == '.')
            dot = p;
    return dot ? CString(name, static_cast<int>(dot - name)) : CString(name);
}

}  // namespace

CWinApp::CWinApp(LPCSTR lpszAppName) : m_strAppName(lpszAppName)
{
    g_pApp = this;
}

CWinApp::~CWinApp()
{
    if (g_pApp == this)
        g_pApp = nullptr;
}

BOOL CWinApp::InitInstance()
{
    if (m_dwRestartManagerSupportFlags & AFX_RESTART_MANAGER_SUPPORT_RESTART)
        ::RegisterApplicationRestart(nullptr, 0);  // restart only: no recovery callback
    return TRUE;
}

int CWinApp::ExitInstance()
{
    if (m_bOleInitialized)
        ::OleUninitialize();
    m_bOleInitialized = false;
    return 0;
}

int CWinApp::Run(HINSTANCE hInstance)
{
    m_hInstance = hInstance;
    if (m_strAppName.IsEmpty())
        m_strAppName = AppNameFromModule(hInstance);
    // The program is a dialog application: InitInstance runs the dialog and
    // answers FALSE, after which there is no message loop of our own.
    if (!InitInstance())
        return ExitInstance();
    MSG msg;
    while (::GetMessageA(&msg, nullptr, 0, 0) > 0)
    {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    ExitInstance();
    return static_cast<int>(msg.wParam);
}

CWinApp* AfxGetApp()
{
    return g_pApp;
}

HINSTANCE AfxGetInstanceHandle()
{
    return g_pApp && g_pApp->m_hInstance ? g_pApp->m_hInstance : ::GetModuleHandleA(nullptr);
}

HINSTANCE AfxGetResourceHandle()
{
    return AfxGetInstanceHandle();
}

LPCSTR AfxGetAppName()
{
    return g_pApp ? g_pApp->m_strAppName.GetString() : "";
}

int AfxMessageBox(LPCSTR lpszText, UINT nType, UINT)
{
    if ((nType & MB_ICONMASK) == 0)
    {
        const UINT buttons = nType & MB_TYPEMASK;
        if (buttons == MB_OK || buttons == MB_OKCANCEL)
            nType |= MB_ICONEXCLAMATION;
        else if (buttons == MB_YESNO || buttons == MB_YESNOCANCEL)
            nType |= MB_ICONQUESTION;
    }
    HWND hOwner = g_pApp && g_pApp->m_pMainWnd ? g_pApp->m_pMainWnd->m_hWnd : nullptr;
    return ::MessageBoxA(hOwner, lpszText, AfxGetAppName(), nType);
}

BOOL AfxOleInit()
{
    if (!g_pApp)
        return FALSE;
    if (FAILED(::OleInitialize(nullptr)))
        return FALSE;
    g_pApp->m_bOleInitialized = true;
    return TRUE;
}

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int)
{
    return g_pApp ? g_pApp->Run(hInstance) : 1;
}
