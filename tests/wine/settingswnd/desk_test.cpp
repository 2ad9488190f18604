// The main window's side: its title while the bridge serves, its context
// menu and the about box's text.
#include <gtest/gtest.h>

#include "core/texts.h"
#include "fake_bridge.h"
#include "res/resource.h"
#include "settingswnd/BridgeTitle.h"
#include "settingswnd/DeskMenu.h"
#include "test_windows.h"

namespace
{

TEST(BridgeTitle, SaysSoWhileTheBridgeServesAndGoesBackAfter)
{
    CHostDlg host;
    host.Open();
    ::SetWindowTextA(host.m_hWnd, "");  // the main window has no title of its own
    CFakeBridge bridge;
    CBridgeTitle title;
    title.Attach(host.m_hWnd);

    const struct
    {
        KxBridgeStatus status;
        const char* pszTitle;
    } steps[] = {
        {{false, false, ""}, ""},
        {{true, true, ""}, kTxtTitleBridgeOn},
        {{true, true, ""}, kTxtTitleBridgeOn},
        {{true, false, "port taken"}, ""},  // on, but nobody can read
        {{true, true, ""}, kTxtTitleBridgeOn},
        {{false, false, ""}, ""},
    };
    for (const auto& s : steps)
    {
        bridge.m_status = s.status;
        title.Refresh(&bridge);
        EXPECT_EQ(TextOf(host.m_hWnd), s.pszTitle) << s.status.bOn << s.status.bListening;
    }
    bridge.m_status = {true, true, ""};
    title.Refresh(&bridge);
    title.Refresh(nullptr);  // no bridge: off
    EXPECT_EQ(TextOf(host.m_hWnd), "");
}

TEST(BridgeTitle, ATitleShownAlreadyIsNotSetAgain)
{
    CHostDlg host;
    host.Open();
    ::SetWindowTextA(host.m_hWnd, "Karovex");
    CFakeBridge bridge;
    bridge.m_status = {true, true, ""};
    CBridgeTitle title;
    title.Attach(host.m_hWnd);
    title.Refresh(&bridge);
    // Changed behind its back: a refresh with the same state leaves it,
    // so a timer's refresh costs no window message.
    ::SetWindowTextA(host.m_hWnd, "marker");
    title.Refresh(&bridge);
    EXPECT_EQ(TextOf(host.m_hWnd), "marker");
    bridge.m_status = {false, false, ""};
    title.Refresh(&bridge);
    EXPECT_EQ(TextOf(host.m_hWnd), "Karovex");
}

std::string MenuText(HMENU hMenu, int nPos)
{
    char sz[128] = {};
    ::GetMenuStringA(hMenu, static_cast<UINT>(nPos), sz, sizeof sz, MF_BYPOSITION);
    return sz;
}

TEST(DeskMenu, HoldsSettingsAndAboutWithSettingsGreyedWithoutABridge)
{
    for (const BOOL bSettings : {TRUE, FALSE})
    {
        CDeskMenu menu;
        ASSERT_TRUE(menu.Create(bSettings));
        const HMENU hMenu = menu.GetSafeHandle();
        ASSERT_EQ(::GetMenuItemCount(hMenu), 2);
        EXPECT_EQ(::GetMenuItemID(hMenu, 0), static_cast<UINT>(ID_KX_SETTINGS));
        EXPECT_EQ(::GetMenuItemID(hMenu, 1), static_cast<UINT>(ID_KX_ABOUT));
        EXPECT_EQ(MenuText(hMenu, 0), kTxtMenuSettings);
        EXPECT_EQ(MenuText(hMenu, 1), kTxtMenuAbout);
        EXPECT_EQ((::GetMenuState(hMenu, 0, MF_BYPOSITION) & MF_GRAYED) != 0, !bSettings);
        EXPECT_EQ(::GetMenuState(hMenu, 1, MF_BYPOSITION) & MF_GRAYED, 0u);
    }
}

TEST(DeskMenu, OpensAtTheMouseOrForTheKeyboardAtTheFocusedControl)
{
    CHostDlg host;
    host.Open();
    const POINT ptMouse = ContextMenuPoint(host.m_hWnd, MAKELPARAM(-20, 300));
    EXPECT_EQ(ptMouse.x, -20);  // a screen left of the primary one
    EXPECT_EQ(ptMouse.y, 300);

    RECT rcEdit;
    ::GetWindowRect(host.Edit(), &rcEdit);
    const POINT ptKeys = ContextMenuPoint(host.m_hWnd, -1);
    EXPECT_TRUE(::PtInRect(&rcEdit, ptKeys));
}

TEST(DeskMenu, ShiftF10AndTheMenuKeyAskForIt)
{
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    const struct
    {
        UINT message;
        WPARAM vk;
        bool bShift;
        BOOL bMenu;
    } cases[] = {{WM_KEYDOWN, VK_APPS, false, TRUE},   {WM_SYSKEYDOWN, VK_F10, true, TRUE},
                 {WM_KEYDOWN, VK_F10, true, TRUE},     {WM_SYSKEYDOWN, VK_F10, false, FALSE},
                 {WM_KEYDOWN, VK_RETURN, true, FALSE}, {WM_KEYUP, VK_APPS, false, FALSE}};
    for (const auto& c : cases)
    {
        keys[VK_SHIFT] = c.bShift ? 0x80 : 0;
        ::SetKeyboardState(keys);
        MSG msg{nullptr, c.message, c.vk, 0, 0, {}};
        EXPECT_EQ(IsContextMenuKey(msg), c.bMenu) << c.message << " " << c.vk << " shift " << c.bShift;
    }
    keys[VK_SHIFT] = 0;
    ::SetKeyboardState(keys);
}

TEST(AboutBox, NamesTheProgramItsVersionAndWhatTheBridgeDoes)
{
    const std::string text = AboutText(::GetModuleHandleA(nullptr)).Str();
    EXPECT_NE(text.find(kTxtAboutName), std::string::npos) << text;
    EXPECT_NE(text.find("3.14.15.92"), std::string::npos) << text;  // this program's version block
    EXPECT_NE(text.find(kTxtAboutBridge), std::string::npos) << text;
}

}  // namespace
