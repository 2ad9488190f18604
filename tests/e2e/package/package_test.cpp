// What operators download for x64, used as they use it: the installer run
// silently, the program started from the Start menu, uninstalled, installed
// again; and the portable zip, unpacked, its program run from a copy of it.
#include <gtest/gtest.h>

#include <shlobj.h>

#include "../karovex/karovex_run.h"
#include "install.h"
#include "operator_run.h"
#include "testfiles.h"

using namespace pkg;

namespace
{

const std::vector<std::string> kInstalled = {"CardBmp\\", "Karovex.exe", "README.txt", "VXReadcarder.dll",
                                             "uninstall.exe"};
const char kRecord[] = "110105198806150315.jpg";
constexpr DWORD kSetupMs = 120000;

bool WaitEntries(const std::string& dir, const std::vector<std::string>& expected)
{
    return uidrv::WaitUntil([&] { return e2e::FolderEntries(dir) == expected; }, kWaitMs);
}

}  // namespace

class InstallRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RemoveInstalls();
        ASSERT_FALSE(m_pkgs.version.empty()) << "no version block in " << e2e::BinDir() << "\\Karovex.exe";
        ASSERT_TRUE(e2e::FileExists(m_pkgs.Setup())) << m_pkgs.Setup();
    }
    void TearDown() override
    {
        if (!getenv("KX_E2E_KEEP"))
            RemoveInstalls();
    }

    DWORD Install() const { return RunToEnd("\"" + m_pkgs.Setup() + "\" /S", kSetupMs); }
    // The uninstaller hands over to a copy of itself in %TEMP% and returns:
    // its work is done when the folder holds what it leaves.
    bool Uninstall(const std::string& args, const std::vector<std::string>& left) const
    {
        return RunToEnd("\"" + File("uninstall.exe") + "\" /S" + args, kSetupMs) == 0 && WaitEntries(m_strDir, left);
    }
    std::string File(const std::string& name) const { return m_strDir + "\\" + name; }

    const Packages m_pkgs = PackagesFor("x64");
    const std::string m_strDir = UserInstallDir();
};

TEST_F(InstallRun, SilentInstallPutsEverythingWhereItBelongs)
{
    ASSERT_EQ(Install(), 0u);
    EXPECT_EQ(e2e::FolderEntries(m_strDir), kInstalled);
    EXPECT_TRUE(e2e::FolderEntries(File("CardBmp")).empty());
    EXPECT_EQ(FileVersion(File("Karovex.exe")), m_pkgs.version);
    EXPECT_TRUE(IsStripped(File("Karovex.exe")));
    EXPECT_TRUE(IsStripped(File("VXReadcarder.dll")));
    EXPECT_FALSE(IsStripped(e2e::BinDir() + "\\Karovex.exe")) << "the build tree keeps its debug information";

    for (const std::string& lnk : {StartMenuShortcut(), DesktopShortcut()})
    {
        SCOPED_TRACE(lnk);
        const auto shortcut = ReadShortcut(lnk);
        ASSERT_TRUE(shortcut.has_value());
        EXPECT_EQ(shortcut->target, File("Karovex.exe"));
        EXPECT_EQ(shortcut->workDir, m_strDir);
        EXPECT_EQ(shortcut->iconPath, File("Karovex.exe"));
        EXPECT_EQ(shortcut->iconIndex, 0);
    }
    EXPECT_EQ(UninstallValue("DisplayVersion"), m_pkgs.version);
    EXPECT_EQ(UninstallValue("InstallLocation"), m_strDir);
    EXPECT_EQ(UninstallValue("UninstallString"), "\"" + File("uninstall.exe") + "\"");
}

TEST_F(InstallRun, StartsFromTheStartMenuAndDoesItsJob)
{
    ASSERT_EQ(Install(), 0u);
    COperatorRun run;
    ASSERT_NO_FATAL_FAILURE(run.Start(StartMenuShortcut(), kStartMs));
    EXPECT_FALSE(run.IsWow64());
    ASSERT_NO_FATAL_FAILURE(run.ReadSavePrintExit(m_strDir, kWaitMs));
}

// Records stay unless the operator asks; the program, its shortcuts and its
// uninstall entry go either way, and so does the last holder's photo.
TEST_F(InstallRun, UninstallRemovesTheProgramAndKeepsRecordsUnlessAsked)
{
    const char* const kIndexFiles[] = {"records.db", "records.db-wal", "records.db-shm"};
    const struct
    {
        const char* args;
        std::vector<std::string> left;
    } cases[] = {{"", {"CardBmp\\"}}, {" /DeleteRecords", {}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.args);
        ASSERT_EQ(Install(), 0u);
        ASSERT_TRUE(e2e::WriteTextFile(File("CardBmp\\") + kRecord, "record"));
        for (const char* index : kIndexFiles)
            ASSERT_TRUE(e2e::WriteTextFile(File("CardBmp\\") + index, index));
        ASSERT_TRUE(e2e::WriteTextFile(File("zp.bmp"), "photo"));
        ASSERT_TRUE(Uninstall(c.args, c.left)) << testing::PrintToString(e2e::FolderEntries(m_strDir));
        if (!c.left.empty())
        {
            // The records index goes and stays with the records it lists.
            EXPECT_EQ(e2e::ReadTextFile(File("CardBmp\\") + kRecord), "record");
            for (const char* index : kIndexFiles)
                EXPECT_EQ(e2e::ReadTextFile(File("CardBmp\\") + index), index);
        }
        EXPECT_FALSE(e2e::FileExists(StartMenuShortcut()));
        EXPECT_FALSE(e2e::FileExists(DesktopShortcut()));
        EXPECT_FALSE(UninstallValue("InstallLocation").has_value());
    }
}

// A running Karovex holds its records index open: an uninstall past it took
// the program and the images, left records.db behind and said it had
// succeeded. It must refuse and leave everything until the program is left.
TEST_F(InstallRun, UninstallRefusesWhileKarovexRunsAndLeavesEverything)
{
    ASSERT_EQ(Install(), 0u);
    COperatorRun run;
    ASSERT_NO_FATAL_FAILURE(run.Start(StartMenuShortcut(), kStartMs));
    ASSERT_NO_FATAL_FAILURE(run.ReadSave(m_strDir, kWaitMs));  // the program's own record and index
    const auto program = e2e::FolderEntries(m_strDir);
    const auto records = e2e::FolderEntries(File("CardBmp"));

    // Run in place (_?=): the uninstaller's own status, not that of the copy
    // of itself it would hand over to and not wait for.
    EXPECT_NE(RunToEnd("\"" + File("uninstall.exe") + "\" /S /DeleteRecords _?=" + m_strDir, kSetupMs), 0u);
    EXPECT_EQ(e2e::FolderEntries(m_strDir), program);
    EXPECT_EQ(e2e::FolderEntries(File("CardBmp")), records);
    EXPECT_TRUE(e2e::FileExists(StartMenuShortcut()));
    EXPECT_EQ(UninstallValue("InstallLocation"), m_strDir);

    ASSERT_NO_FATAL_FAILURE(run.Exit(kWaitMs));
    EXPECT_TRUE(Uninstall(" /DeleteRecords", {})) << testing::PrintToString(e2e::FolderEntries(m_strDir));
}

TEST_F(InstallRun, ReinstallKeepsRecordsAndReplacesTheProgram)
{
    ASSERT_EQ(Install(), 0u);
    ASSERT_TRUE(e2e::WriteTextFile(File("CardBmp\\") + kRecord, "record"));
    ASSERT_TRUE(e2e::WriteTextFile(File("Karovex.exe"), "an older program"));
    ASSERT_EQ(Install(), 0u);
    EXPECT_EQ(FileVersion(File("Karovex.exe")), m_pkgs.version);
    EXPECT_EQ(e2e::ReadTextFile(File("CardBmp\\") + kRecord), "record");
    EXPECT_EQ(e2e::FolderEntries(m_strDir), kInstalled);
}

// The operator put a reader maker's library in place of the simulated one:
// neither an update nor the uninstaller takes it away.
TEST_F(InstallRun, AReaderMakersLibraryOutlivesReinstallAndUninstall)
{
    const char kMakers[] = "the reader maker's library";
    ASSERT_EQ(Install(), 0u);
    ASSERT_TRUE(e2e::WriteTextFile(File("VXReadcarder.dll"), kMakers));
    ASSERT_EQ(Install(), 0u);
    EXPECT_TRUE(e2e::ReadTextFile(File("VXReadcarder.dll")) == kMakers) << "the maker's library was replaced";
    ASSERT_TRUE(Uninstall("", {"VXReadcarder.dll"})) << testing::PrintToString(e2e::FolderEntries(m_strDir));
    EXPECT_TRUE(e2e::ReadTextFile(File("VXReadcarder.dll")) == kMakers) << "the maker's library was replaced";
}

// An administrator's choice: Program Files, the all-users Start menu and
// uninstall entry; its uninstaller finds them again. (Whether the operators
// may write to CardBmp is for Windows to show: Wine keeps no file rights.)
TEST_F(InstallRun, AllUsersInstallGoesToProgramFilesAndUninstallsFromThere)
{
    const std::string dir = AllUsersInstallDir();
    ASSERT_EQ(RunToEnd("\"" + m_pkgs.Setup() + "\" /S /AllUsers", kSetupMs), 0u);
    std::vector<std::string> installed = kInstalled;
    installed.push_back("zp.bmp");  // made ahead, for the operators' write access
    EXPECT_EQ(e2e::FolderEntries(dir), installed);
    EXPECT_EQ(UninstallValue("InstallLocation", HKEY_LOCAL_MACHINE), dir);
    EXPECT_FALSE(UninstallValue("InstallLocation").has_value());
    const auto shortcut = ReadShortcut(CommonStartMenuShortcut());
    ASSERT_TRUE(shortcut.has_value());
    EXPECT_EQ(shortcut->target, dir + "\\Karovex.exe");
    EXPECT_FALSE(e2e::FileExists(StartMenuShortcut()));

    ASSERT_EQ(RunToEnd("\"" + dir + "\\uninstall.exe\" /S", kSetupMs), 0u);
    EXPECT_TRUE(WaitEntries(dir, {})) << testing::PrintToString(e2e::FolderEntries(dir));
    EXPECT_FALSE(e2e::FileExists(CommonStartMenuShortcut()));
    EXPECT_FALSE(UninstallValue("InstallLocation", HKEY_LOCAL_MACHINE).has_value());
}

// /Bridge switches the desk bridge on where the program reads it: in the
// installing user's settings (their other lines kept, a last line without
// its end included), and for an all-users install in the machine-wide file
// each user's settings start from. Both files are put back afterwards: the
// other tests' programs read them too.
class BridgeInstallRun : public InstallRun
{
protected:
    static std::string SettingsFile(REFKNOWNFOLDERID folder)
    {
        PWSTR pszPath = nullptr;
        std::string path;
        if (SUCCEEDED(SHGetKnownFolderPath(folder, 0, nullptr, &pszPath)))
        {
            char sz[MAX_PATH * 2];
            WideCharToMultiByte(CP_ACP, 0, pszPath, -1, sz, sizeof sz, nullptr, nullptr);
            path = std::string(sz) + "\\Karovex\\settings.ini";
        }
        CoTaskMemFree(pszPath);
        return path;
    }
    void SetUp() override
    {
        InstallRun::SetUp();
        for (auto* pFile : {&m_user, &m_machine})
            pFile->kept = e2e::ReadTextFile(pFile->path);
    }
    void TearDown() override
    {
        for (auto* pFile : {&m_user, &m_machine})
        {
            if (pFile->kept.empty())
                DeleteFileA(pFile->path.c_str());
            else
                e2e::WriteTextFile(pFile->path, pFile->kept);
        }
        InstallRun::TearDown();
    }
    struct CKept
    {
        std::string path;
        std::string kept;
    };
    CKept m_user{SettingsFile(FOLDERID_RoamingAppData), {}};
    CKept m_machine{SettingsFile(FOLDERID_ProgramData), {}};
};

TEST_F(BridgeInstallRun, BridgeSwitchesItOnInTheUsersSettingsOrForAllUsers)
{
    ASSERT_FALSE(m_user.path.empty());
    CreateDirectoryA(m_user.path.substr(0, m_user.path.rfind('\\')).c_str(), nullptr);
    ASSERT_TRUE(e2e::WriteTextFile(m_user.path, "bridge=off\r\nport=40000\r\norigin=https://desk.example"));
    ASSERT_EQ(RunToEnd("\"" + m_pkgs.Setup() + "\" /S /Bridge", kSetupMs), 0u);
    EXPECT_EQ(e2e::ReadTextFile(m_user.path), "port=40000\r\norigin=https://desk.example\r\nbridge=on\r\n");

    DeleteFileA(m_machine.path.c_str());
    ASSERT_EQ(RunToEnd("\"" + m_pkgs.Setup() + "\" /S /AllUsers /Bridge", kSetupMs), 0u);
    EXPECT_EQ(e2e::ReadTextFile(m_machine.path), "bridge=on\r\n");
    RunToEnd("\"" + AllUsersInstallDir() + "\\uninstall.exe\" /S", kSetupMs);
}

// The zip as the test command unpacked it (package-unpacked beside this
// program): one folder, ready to run, with the read-me in both languages.
TEST(PortableZip, UnpacksToAFolderThatRuns)
{
    const Packages pkgs = PackagesFor("x64");
    const std::string dir = e2e::FullPath(e2e::ModuleDir() + "\\..\\package-unpacked\\" + pkgs.Base());
    ASSERT_EQ(e2e::FolderEntries(dir),
              (std::vector<std::string>{"CardBmp\\", "Karovex.exe", "README.txt", "VXReadcarder.dll", "policies\\"}))
        << dir;
    EXPECT_TRUE(e2e::FolderEntries(dir + "\\CardBmp").empty());
    // The administrator's templates, as Group Policy's store lays them out.
    EXPECT_EQ(e2e::FolderEntries(dir + "\\policies"), (std::vector<std::string>{"Karovex.admx", "en-US\\", "zh-CN\\"}));
    for (const char* lang : {"en-US", "zh-CN"})
        EXPECT_EQ(e2e::FolderEntries(dir + "\\policies\\" + lang), std::vector<std::string>{"Karovex.adml"}) << lang;
    EXPECT_TRUE(IsStripped(dir + "\\Karovex.exe"));
    EXPECT_EQ(FileVersion(dir + "\\Karovex.exe"), pkgs.version);

    const std::string readMe = e2e::ReadTextFile(dir + "\\README.txt");
    EXPECT_EQ(readMe.rfind("\xEF\xBB\xBF", 0), 0u) << "Notepad needs the UTF-8 mark";
    for (const char* text : {u8"模拟读卡库", u8"必须使用 x86 程序包", "needs the x86 package",
                             u8"记录索引 CardBmp\\records.db", "The records window", "\r\n"})
        EXPECT_NE(readMe.find(text), std::string::npos) << text;
    EXPECT_NE(readMe.find("Karovex " + pkgs.version + " (x64)"), std::string::npos);

    // Run from a copy, so that the unpacked folder stays as the zip made it.
    e2e::CTempFolder copy;
    for (const char* name : {"Karovex.exe", "VXReadcarder.dll"})
        ASSERT_TRUE(CopyFileA((dir + "\\" + name).c_str(), copy.File(name).c_str(), TRUE)) << name;
    ASSERT_TRUE(CreateDirectoryA(copy.File("CardBmp").c_str(), nullptr));
    COperatorRun run;
    ASSERT_NO_FATAL_FAILURE(run.Start(copy.File("Karovex.exe"), kStartMs));
    ASSERT_NO_FATAL_FAILURE(run.ReadSavePrintExit(copy.Path(), kWaitMs));
}
