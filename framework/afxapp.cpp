#include "framework/afxapp.h"

#include <ole2.h>

#include "core/cp936.h"
#include "framework/afxwnd.h"

namespace
{

CWinApp* g_pApp = nullptr;

// The program file's name without its folder and extension.
CString AppNameFromModule(HINSTANCE hInstance)
{
    char path[MAX_PATH] = {};
    ::GetModuleFileNameA(hInstance, path, MAX_PATH);
    std::string_view name(path);
    const std::size_t slash = FindLastChar(name, '\\');
    if (slash != std::string_view::npos)
        name.remove_prefix(slash + 1);
    return CString(std::string(name.substr(0, FindLastChar(name, '.'))));
}

LPCSTR AppName()
{
    return g_pApp ? static_cast<LPCSTR>(g_pApp->m_strAppName) : "";
}

}  // namespace

CWinApp::CWinApp()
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
    m_strAppName = AppNameFromModule(hInstance);
    // A dialog application: InitInstance runs the main dialog to its end, so
    // whatever it answers there is no message loop of our own to run.
    InitInstance();
    return ExitInstance();
}

HINSTANCE AfxGetResourceHandle()
{
    return g_pApp && g_pApp->m_hInstance ? g_pApp->m_hInstance : ::GetModuleHandleA(nullptr);
}

int AfxMessageBox(LPCSTR lpszText)
{
    HWND hOwner = g_pApp && g_pApp->m_pMainWnd ? g_pApp->m_pMainWnd->m_hWnd : nullptr;
    return ::MessageBoxA(hOwner, lpszText, AppName(), MB_OK | MB_ICONEXCLAMATION);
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
