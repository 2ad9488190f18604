// The user's settings file held by another program (here this test, which
// opened it without sharing) for the whole run: Karovex does the least (no
// bridge, no hotkey, no automatic save) whatever the file says, and what the
// operator applies in 设置 is never written over the file.
#include "karovex_run.h"

#include <commctrl.h>

#include "held_file.h"
#include "res/resource.h"

using namespace uidrv;

namespace
{

bool IsChecked(HWND hwndDialog, int id)
{
    LRESULT state = 0;
    return SendTimed(GetDlgItem(hwndDialog, id), BM_GETCHECK, 0, 0, &state) && state == BST_CHECKED;
}

}  // namespace

class HeldSettingsRun : public KarovexRun
{
};

TEST_F(HeldSettingsRun, TheProgramDoesTheLeastAndNeverWritesOverTheFile)
{
    // No hotkey chosen: the defaults' Ctrl+Alt+I would type for an operator
    // who switched typing off.
    const std::string chosen = "bridge=on\r\nport=40123\r\nhotkey=none\r\nauto_save=on\r\n";
    UseSettings(chosen);
    const std::string file = m_folder.File("settings") + "\\settings.ini";
    CHeldFile held(file);
    ASSERT_TRUE(held.Held());
    const bool bStarted = Start(CScenario().Poll("-2 repeat"));
    const HWND hwndSettings = bStarted ? OpenSettings() : nullptr;
    const bool bHotkeyFree = RegisterHotKey(nullptr, 1, MOD_CONTROL | MOD_ALT | MOD_NOREPEAT, 'I') != FALSE;
    UnregisterHotKey(nullptr, 1);
    ASSERT_NE(hwndSettings, nullptr);

    EXPECT_TRUE(bHotkeyFree) << "Karovex holds Ctrl+Alt+I";
    EXPECT_FALSE(IsChecked(hwndSettings, IDC_BRG_ENABLE));
    EXPECT_FALSE(IsChecked(hwndSettings, IDC_KEY_AUTOSAVE));
    LRESULT hotkey = -1;
    EXPECT_TRUE(SendTimed(GetDlgItem(hwndSettings, IDC_KEY_HOTKEY), HKM_GETHOTKEY, 0, 0, &hotkey));
    EXPECT_EQ(hotkey, 0);

    // Applied all the same: for this run only.
    SendTimed(GetDlgItem(hwndSettings, IDC_KEY_AUTOSAVE), BM_SETCHECK, BST_CHECKED, 0);
    ASSERT_TRUE(SendClick(GetDlgItem(hwndSettings, IDOK), kWaitMs));
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(hwndSettings); }, kWaitMs));
    Sleep(1000);  // the bridge's own thread would have saved by now
    held.Release();
    Sleep(500);
    EXPECT_EQ(e2e::ReadTextFile(file), chosen);
    EXPECT_EQ(e2e::FolderEntries(m_folder.File("settings")), std::vector<std::string>{"settings.ini"});
}
