// The x86 package run for real, once: installed silently, started from the
// Start menu, a card read, saved and printed, the program left through its
// exit button. On a machine that runs 32-bit programs only emulated, each
// start takes a minute or more; the whole suite stays on x64.
#include <gtest/gtest.h>

#include <cstdio>

#include "install.h"
#include "operator_run.h"
#include "uiwait.h"

using namespace pkg;

namespace
{

constexpr DWORD kEmulatedMs = 15 * 60 * 1000;

// Why a 32-bit program cannot run here; empty when it can.
std::string X86Unavailable()
{
    const char* reason = getenv("KX_X86_UNAVAILABLE");  // the test command's verdict
    if (reason && *reason)
        return reason;
    char dir[MAX_PATH] = "";
    GetSystemWow64DirectoryA(dir, MAX_PATH);
    if (!e2e::FileExists(std::string(dir) + "\\kernel32.dll"))
        return "the Wine prefix has no 32-bit system files";
    return "";
}

double Seconds(ULONGLONG ms)
{
    return static_cast<double>(ms) / 1000.0;
}

}  // namespace

TEST(X86Smoke, InstallsStartsReadsSavesPrintsAndExits)
{
    const std::string reason = X86Unavailable();
    if (!reason.empty())
        GTEST_SKIP() << "precondition: " << reason;
    const Packages pkgs = PackagesFor("x86");
    ASSERT_TRUE(e2e::FileExists(pkgs.Setup())) << pkgs.Setup();
    RemoveInstalls();

    const ULONGLONG t0 = uidrv::NowMs();
    ASSERT_EQ(RunToEnd("\"" + pkgs.Setup() + "\" /S", kEmulatedMs), 0u);
    const ULONGLONG tInstalled = uidrv::NowMs();
    const std::string dir = UserInstallDir();
    EXPECT_EQ(FileVersion(dir + "\\Karovex.exe"), pkgs.version);

    COperatorRun run;
    DWORD dwStartMs = 0;
    ASSERT_NO_FATAL_FAILURE(run.Start(StartMenuShortcut(), kEmulatedMs, &dwStartMs));
    EXPECT_TRUE(run.IsWow64()) << "the x86 program runs as a 32-bit process";
    const ULONGLONG tStarted = uidrv::NowMs();
    ASSERT_NO_FATAL_FAILURE(run.ReadSavePrintExit(dir, kEmulatedMs));
    const ULONGLONG tDone = uidrv::NowMs();

    std::printf("x86 smoke: install %.1f s, start to the main window %.1f s, read/save/print/exit %.1f s, "
                "in all %.1f s\n",
                Seconds(tInstalled - t0), Seconds(dwStartMs), Seconds(tDone - tStarted), Seconds(tDone - t0));
    if (!getenv("KX_E2E_KEEP"))
        RemoveInstalls();
}
