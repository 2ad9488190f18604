#include "app/SingleInstance.h"

#include <string>

#include "res/resource.h"

namespace
{
// Local\: one per Windows session, so that each Remote Desktop user of a
// shared server has a Karovex of their own.
constexpr wchar_t kMutexName[] = L"Local\\Karovex.Instance";
constexpr wchar_t kPidName[] = L"Local\\Karovex.InstancePid";
// How long a second start waits for the first's window (it may still be
// starting) before it ends anyway.
constexpr DWORD kWaitForWindowMs = 10000;
constexpr DWORD kLookEveryMs = 100;

// KX_TEST_SESSION stands for another Windows session (tests that run two
// programs at once, as two sessions of a terminal server would).
std::wstring Named(const wchar_t* pszName)
{
    std::wstring name = pszName;
    wchar_t szSession[64] = L"";
    if (::GetEnvironmentVariableW(L"KX_TEST_SESSION", szSession, 64) > 0 && szSession[0])
        name += std::wstring(L".") + szSession;
    return name;
}

struct KxWindowSearch
{
    DWORD dwPid;
    HWND hwndMain;
    HWND hwndAny;  // any visible window of it: a message box before the main window
};

BOOL CALLBACK MatchWindow(HWND hwnd, LPARAM lParam)
{
    auto* pSearch = reinterpret_cast<KxWindowSearch*>(lParam);
    DWORD dwPid = 0;
    ::GetWindowThreadProcessId(hwnd, &dwPid);
    if (dwPid != pSearch->dwPid || !::IsWindowVisible(hwnd))
        return TRUE;
    if (!pSearch->hwndAny)
        pSearch->hwndAny = hwnd;
    wchar_t szClass[16] = L"";
    ::GetClassNameW(hwnd, szClass, 16);
    // The main window: the unowned dialog with the exit button.
    if (!::GetWindow(hwnd, GW_OWNER) && lstrcmpW(szClass, L"#32770") == 0 && ::GetDlgItem(hwnd, IDC_BTN_EXIT))
    {
        pSearch->hwndMain = hwnd;
        return FALSE;
    }
    return TRUE;
}

// Restored if minimised, and to the front with what it has open on top (a
// message box, the settings window). Nothing is sent to it: a Karovex busy
// or hung is not waited for, and its state is not touched.
bool BringForward(DWORD dwPid)
{
    KxWindowSearch search{dwPid, nullptr, nullptr};
    if (!dwPid)
        return false;
    ::EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
    const HWND hwnd = search.hwndMain ? search.hwndMain : search.hwndAny;
    if (!hwnd)
        return false;
    if (::IsIconic(hwnd))
        ::ShowWindowAsync(hwnd, SW_RESTORE);
    HWND hwndTop = ::GetLastActivePopup(hwnd);
    if (!hwndTop || !::IsWindowVisible(hwndTop))
        hwndTop = hwnd;
    ::SetForegroundWindow(hwndTop);
    return true;
}
}  // namespace

CSingleInstance::~CSingleInstance()
{
    if (m_hPid)
        ::CloseHandle(m_hPid);
    if (m_hMutex && m_bOwned)
        ::ReleaseMutex(m_hMutex);  // the next start need not take it over as abandoned
    if (m_hMutex)
        ::CloseHandle(m_hMutex);
}

bool CSingleInstance::Claim()
{
    m_hMutex = ::CreateMutexW(nullptr, FALSE, Named(kMutexName).c_str());
    if (!m_hMutex)
    {
        // Another user's Karovex in this session (started with runas) holds
        // the name: it is the session's.
        return ::GetLastError() != ERROR_ACCESS_DENIED;
    }
    const ULONGLONG ullGiveUp = ::GetTickCount64() + kWaitForWindowMs;
    for (DWORD dwWait = 0;; dwWait = kLookEveryMs)
    {
        // Abandoned: the previous Karovex ended without letting go (killed,
        // or left through std::exit); it is ours now all the same.
        const DWORD dwResult = ::WaitForSingleObject(m_hMutex, dwWait);
        if (dwResult == WAIT_OBJECT_0 || dwResult == WAIT_ABANDONED)
        {
            m_bOwned = true;
            Publish();
            return true;
        }
        if (dwResult != WAIT_TIMEOUT || BringForward(RunningPid()) || ::GetTickCount64() >= ullGiveUp)
            return false;
    }
}

void CSingleInstance::Publish()
{
    m_hPid =
        ::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(DWORD), Named(kPidName).c_str());
    if (!m_hPid)
        return;
    if (auto* pdwPid = static_cast<DWORD*>(::MapViewOfFile(m_hPid, FILE_MAP_WRITE, 0, 0, sizeof(DWORD))))
    {
        *pdwPid = ::GetCurrentProcessId();
        ::UnmapViewOfFile(pdwPid);
    }
}

DWORD CSingleInstance::RunningPid() const
{
    const HANDLE hPid = ::OpenFileMappingW(FILE_MAP_READ, FALSE, Named(kPidName).c_str());
    if (!hPid)
        return 0;
    DWORD dwPid = 0;
    if (const auto* pdwPid = static_cast<const DWORD*>(::MapViewOfFile(hPid, FILE_MAP_READ, 0, 0, sizeof(DWORD))))
    {
        dwPid = *pdwPid;
        ::UnmapViewOfFile(pdwPid);
    }
    ::CloseHandle(hPid);
    return dwPid;
}
