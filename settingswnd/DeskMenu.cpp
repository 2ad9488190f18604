#include "settingswnd/DeskMenu.h"

#include <cstdio>
#include <cstring>

#include "core/texts.h"
#include "res/resource.h"

CDeskMenu::~CDeskMenu()
{
    if (m_hMenu)
        ::DestroyMenu(m_hMenu);
}

BOOL CDeskMenu::Create(BOOL bSettings)
{
    if (m_hMenu)
        ::DestroyMenu(m_hMenu);
    m_hMenu = ::CreatePopupMenu();
    if (!m_hMenu)
        return FALSE;
    return ::AppendMenuA(m_hMenu, MF_STRING | (bSettings ? MF_ENABLED : MF_GRAYED), ID_KX_SETTINGS, kTxtMenuSettings) &&
           ::AppendMenuA(m_hMenu, MF_STRING, ID_KX_ABOUT, kTxtMenuAbout);
}

UINT CDeskMenu::Track(HWND hOwner, POINT ptScreen) const
{
    if (!m_hMenu)
        return 0;
    return static_cast<UINT>(::TrackPopupMenu(m_hMenu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, ptScreen.x,
                                              ptScreen.y, 0, hOwner, nullptr));
}

POINT ContextMenuPoint(HWND hWnd, LPARAM lParam)
{
    if (lParam != -1)
        return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    RECT rc{};
    const HWND hFocus = ::GetFocus();
    if (hFocus && ::IsChild(hWnd, hFocus))
        ::GetWindowRect(hFocus, &rc);
    else
        ::GetWindowRect(hWnd, &rc);
    return POINT{rc.left + 8, rc.top + 8};
}

BOOL IsContextMenuKey(const MSG& msg)
{
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_APPS)
        return TRUE;
    // F10 comes as a system key even without Alt.
    return (msg.message == WM_SYSKEYDOWN || msg.message == WM_KEYDOWN) && msg.wParam == VK_F10 &&
           ::GetKeyState(VK_SHIFT) < 0;
}

namespace
{

// The fixed part of a version block, found by its signature; the block
// starts with its own key and padding, so the offset is searched for
// rather than computed.
bool ReadFixedVersion(HMODULE hModule, VS_FIXEDFILEINFO* pInfo)
{
    const HRSRC hInfo = ::FindResourceA(hModule, MAKEINTRESOURCEA(VS_VERSION_INFO), RT_VERSION);
    const HGLOBAL hData = hInfo ? ::LoadResource(hModule, hInfo) : nullptr;
    const auto* pBytes = static_cast<const BYTE*>(hData ? ::LockResource(hData) : nullptr);
    if (!pBytes)
        return false;
    const DWORD cb = ::SizeofResource(hModule, hInfo);
    for (DWORD i = 0; i + sizeof(VS_FIXEDFILEINFO) <= cb; i += 4)
    {
        DWORD dwSignature;
        std::memcpy(&dwSignature, pBytes + i, sizeof dwSignature);
        if (dwSignature == 0xFEEF04BD)
        {
            std::memcpy(pInfo, pBytes + i, sizeof *pInfo);
            return true;
        }
    }
    return false;
}

}  // namespace

CString AboutText(HMODULE hModule)
{
    std::string text = kTxtAboutName;
    VS_FIXEDFILEINFO info{};
    if (ReadFixedVersion(hModule, &info))
    {
        char szVersion[64];
        std::snprintf(szVersion, sizeof szVersion, kTxtAboutVersion, HIWORD(info.dwFileVersionMS),
                      LOWORD(info.dwFileVersionMS), HIWORD(info.dwFileVersionLS), LOWORD(info.dwFileVersionLS));
        text += "\r\n";
        text += szVersion;
    }
    text += "\r\n\r\n";
    text += kTxtAboutBridge;
    return CString(std::move(text));
}

void ShowAboutBox(HWND hOwner)
{
    const CString strText = AboutText(AfxGetResourceHandle());
    ::MessageBoxA(hOwner, strText, kTxtAboutTitle, MB_OK | MB_ICONINFORMATION);
}
