// The user's settings file as Windows hands it over: a file over the size
// limit set aside whole, a file held by another program tried again and
// then left alone with the least settings, the machine-wide file of old
// not read, and saves of two processes at once each landing whole.
#include <windows.h>

#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "bridge/SettingsFile.h"
#include "bridge/settings_file_rules.h"
#include "held_file.h"
#include "testfiles.h"

// Failures show the settings as their file would.
void PrintTo(const KxBridgeSettings& settings, std::ostream* pOut)
{
    *pOut << FormatBridgeSettings(settings);
}

namespace
{

const std::string kChosen = "bridge=on\r\nport=40000\r\norigin=https://desk.example\r\nhotkey=ctrl+alt+k\r\n"
                            "auto_save=on\r\n";

std::string KnownFolder(REFKNOWNFOLDERID id)
{
    PWSTR pszPath = nullptr;
    std::string path;
    if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &pszPath)))
    {
        char sz[MAX_PATH * 2] = "";
        WideCharToMultiByte(CP_ACP, 0, pszPath, -1, sz, sizeof sz, nullptr, nullptr);
        path = sz;
    }
    CoTaskMemFree(pszPath);
    return path;
}

}  // namespace

class SettingsFileRun : public ::testing::Test
{
protected:
    // Read by CSettingsFile (and the process this test starts) as the user's folder.
    void SetUp() override
    {
        const std::string var = "KX_SETTINGS_DIR=" + m_folder.Path();
        _wputenv(std::wstring(var.begin(), var.end()).c_str());
    }
    void TearDown() override { _wputenv(L"KX_SETTINGS_DIR="); }

    std::string File() const { return m_folder.File("settings.ini"); }
    std::vector<std::string> Entries() const { return e2e::FolderEntries(m_folder.Path()); }

    e2e::CTempFolder m_folder;
};

// Cut at the limit, the file below would still parse, with the port cut
// short: it is set aside as it is, and the run starts from the defaults.
TEST_F(SettingsFileRun, AFileOverTheLimitIsSetAsideNotReadInPart)
{
    // "port=3721" ends one byte past the limit; its "6" is the next byte.
    const std::string head = "bridge=on\r\n#";
    std::string text = head + std::string(kSettingsFileMaxBytes + 1 - 9 - head.size() - 2, 'x') + "\r\n";
    ASSERT_EQ(text.size() + 9, kSettingsFileMaxBytes + 1);
    text += "port=37216\r\n";
    ASSERT_TRUE(e2e::WriteTextFile(File(), text));

    CSettingsFile file;
    const KxBridgeSettings settings = file.Load();
    EXPECT_EQ(settings, KxBridgeSettings());
    EXPECT_FALSE(file.CannotSave());
    ASSERT_FALSE(file.SetAsidePath().empty());
    const std::vector<std::string> entries = Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].rfind("settings.ini.broken-", 0), 0u) << entries[0];
    EXPECT_TRUE(e2e::ReadTextFile(m_folder.File(entries[0])) == text) << "kept whole";
}

// Another program (an editor, a backup, a virus scanner) has it for a
// moment at start: it is read once it is free.
TEST_F(SettingsFileRun, AFileHeldForAMomentIsReadOnceFree)
{
    ASSERT_TRUE(e2e::WriteTextFile(File(), kChosen));
    CHeldFile held(File());
    ASSERT_TRUE(held.Held());
    std::thread release([&] {
        Sleep(400);
        held.Release();
    });
    CSettingsFile file;
    const DWORD dwStart = GetTickCount();
    const KxBridgeSettings settings = file.Load();
    const DWORD dwTookMs = GetTickCount() - dwStart;
    release.join();
    EXPECT_EQ(settings, *ParseBridgeSettings(kChosen));
    EXPECT_FALSE(file.CannotSave());
    EXPECT_GE(dwTookMs, 350u);
}

// Held past the second: this run does the least (no bridge, no hotkey, no
// automatic save, whatever the file says) and never writes over the file,
// not even once it is free again.
TEST_F(SettingsFileRun, AFileHeldThroughoutGivesTheLeastAndIsNeverWrittenOver)
{
    ASSERT_TRUE(e2e::WriteTextFile(File(), kChosen));
    CHeldFile held(File());
    ASSERT_TRUE(held.Held());
    CSettingsFile file;
    const DWORD dwStart = GetTickCount();
    const KxBridgeSettings settings = file.Load();
    const DWORD dwTookMs = GetTickCount() - dwStart;
    held.Release();

    EXPECT_EQ(settings, LeastBridgeSettings());
    EXPECT_TRUE(settings.hotkey.IsNone());
    EXPECT_TRUE(file.CannotSave());
    EXPECT_GE(dwTookMs, 900u);
    EXPECT_LT(dwTookMs, 5000u);

    KxBridgeSettings changed = settings;
    changed.nPort = 41000;
    EXPECT_FALSE(file.Save(changed));
    EXPECT_EQ(e2e::ReadTextFile(File()), kChosen);
    EXPECT_EQ(Entries(), std::vector<std::string>{"settings.ini"});
}

// Any user may make C:\ProgramData\Karovex: what is planted there is no
// setting of anyone's, with or without a settings file of their own.
TEST_F(SettingsFileRun, AFileInProgramDataIsNotRead)
{
    const std::string dir = KnownFolder(FOLDERID_ProgramData) + "\\Karovex";
    const std::string planted = dir + "\\settings.ini";
    const std::string kept = e2e::ReadTextFile(planted);
    CreateDirectoryA(dir.c_str(), nullptr);
    ASSERT_TRUE(e2e::WriteTextFile(planted, "bridge=on\r\norigin=https://attacker.example\r\ncard_lifetime=3600\r\n"
                                            "hotkey=ctrl+alt+v\r\nauto_save=on\r\n"));
    CSettingsFile file;
    const KxBridgeSettings settings = file.Load();
    if (kept.empty())
        DeleteFileA(planted.c_str());
    else
        e2e::WriteTextFile(planted, kept);

    EXPECT_EQ(settings, KxBridgeSettings());
    EXPECT_TRUE(Entries().empty()) << "nothing written";
}

// Two Karovex processes (two sessions of one user) applying settings at
// once: every save lands, the file ends as one of them, whole, and no new
// file is left behind. The other process is this program again.
TEST_F(SettingsFileRun, SavesOfTwoProcessesAtOnceAllLand)
{
    constexpr int kSaves = 150;
    char exe[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    std::string cmd = "\"" + std::string(exe) + "\" --save-loop " + std::to_string(kSaves) + " 41001";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    CloseHandle(pi.hThread);

    CSettingsFile file;
    file.Load();
    KxBridgeSettings mine;
    mine.nPort = 41000;
    int nFailed = 0;
    for (int i = 0; i < kSaves; ++i)
        nFailed += !file.Save(mine);
    DWORD dwChildFailed = 1;
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 120000), WAIT_OBJECT_0);
    GetExitCodeProcess(pi.hProcess, &dwChildFailed);
    CloseHandle(pi.hProcess);

    EXPECT_EQ(nFailed, 0);
    EXPECT_EQ(dwChildFailed, 0u);
    const auto read = ParseBridgeSettings(e2e::ReadTextFile(File()));
    ASSERT_TRUE(read.has_value());
    EXPECT_TRUE(read->nPort == 41000 || read->nPort == 41001) << read->nPort;
    EXPECT_EQ(Entries(), std::vector<std::string>{"settings.ini"});
}

// A save that cannot be put in place (here a folder has the file's name)
// leaves nothing of its own behind.
TEST_F(SettingsFileRun, AFailedSaveLeavesNoNewFile)
{
    CSettingsFile file;
    file.Load();
    ASSERT_TRUE(CreateDirectoryA(File().c_str(), nullptr));
    EXPECT_FALSE(file.Save(KxBridgeSettings()));
    EXPECT_EQ(Entries(), std::vector<std::string>{"settings.ini\\"});
}

// --save-loop N PORT: the other process of SavesOfTwoProcessesAtOnceAllLand;
// its status is the number of saves that failed.
int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--save-loop")
    {
        CSettingsFile file;
        file.Load();
        KxBridgeSettings settings;
        settings.nPort = std::atoi(argv[3]);
        int nFailed = 0;
        for (int i = std::atoi(argv[2]); i > 0; --i)
            nFailed += !file.Save(settings);
        return nFailed;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
