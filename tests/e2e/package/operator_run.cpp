#include "operator_run.h"

#include <gtest/gtest.h>
#include <shellapi.h>

#include "../karovex/karovex_run.h"
#include "../karovex/print_verb.h"
#include "install.h"
#include "res/resource.h"
#include "uidriver.h"

namespace pkg
{

namespace
{

const char kSaveOk[] = "保存成功，请重新刷卡...";

// Sets environment variables of this process, which a program the shell
// starts inherits, and takes them away again.
class CInheritedEnv
{
public:
    explicit CInheritedEnv(const uidrv::EnvVars& vars) : m_vars(vars)
    {
        for (const auto& [name, value] : m_vars)
            SetEnvironmentVariableA(name.c_str(), value.c_str());
    }
    ~CInheritedEnv()
    {
        for (const auto& var : m_vars)
            SetEnvironmentVariableA(var.first.c_str(), nullptr);
    }

private:
    uidrv::EnvVars m_vars;
};

struct ProgramSearch
{
    const std::string& exe;
    HWND hwnd;
};

BOOL CALLBACK MatchProgramWindow(HWND hwnd, LPARAM lParam)
{
    auto* pSearch = reinterpret_cast<ProgramSearch*>(lParam);
    DWORD dwPid = 0;
    GetWindowThreadProcessId(hwnd, &dwPid);
    HANDLE hProcess = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, dwPid);
    char path[MAX_PATH] = "";
    DWORD cch = MAX_PATH;
    const bool found = hProcess && QueryFullProcessImageNameA(hProcess, 0, path, &cch) &&
                       lstrcmpiA(path, pSearch->exe.c_str()) == 0 && uidrv::IsMainWindow(hwnd);
    if (hProcess)
        CloseHandle(hProcess);
    if (found)
        pSearch->hwnd = hwnd;
    return found ? FALSE : TRUE;
}

// The main window of a running program started from `exe`.
HWND FindProgramWindow(const std::string& exe)
{
    ProgramSearch search = {exe, nullptr};
    EnumWindows(MatchProgramWindow, reinterpret_cast<LPARAM>(&search));
    return search.hwnd;
}

}  // namespace

COperatorRun::~COperatorRun()
{
    if (!m_hProcess)
        return;
    if (WaitForSingleObject(m_hProcess, 0) == WAIT_TIMEOUT)
        TerminateProcess(m_hProcess, 1);
    CloseHandle(m_hProcess);
}

void COperatorRun::Start(const std::string& file, DWORD dwTimeoutMs, DWORD* pdwStartedMs)
{
    const std::string scenario = m_folder.File("scenario.txt");
    ASSERT_TRUE(e2e::WriteTextFile(scenario, CScenario().Card("A", kCardA).Poll("1:A 0 repeat").Text()));
    CInheritedEnv env({{"VXSIM_SCENARIO", scenario}, {"VXSIM_LOG", m_folder.File("calls.log")}});

    SHELLEXECUTEINFOA sei{};
    sei.cbSize = sizeof sei;
    sei.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    sei.lpFile = file.c_str();
    sei.nShow = SW_SHOWNORMAL;
    const ULONGLONG start = uidrv::NowMs();
    ASSERT_TRUE(ShellExecuteExA(&sei)) << "cannot open " << file << ": error " << GetLastError();
    m_hProcess = sei.hProcess;  // the shell may give none for a shortcut
    const std::string exe = file.size() > 4 && lstrcmpiA(file.c_str() + file.size() - 4, ".lnk") == 0
                                ? ReadShortcut(file).value_or(Shortcut{}).target
                                : file;
    ASSERT_TRUE(uidrv::WaitUntil([&] { return (m_hwndMain = FindProgramWindow(exe)) != nullptr; }, dwTimeoutMs))
        << "no main window of " << exe << " within " << dwTimeoutMs << " ms";
    if (!m_hProcess)
    {
        DWORD dwPid = 0;
        GetWindowThreadProcessId(m_hwndMain, &dwPid);
        m_hProcess = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE, FALSE, dwPid);
        ASSERT_NE(m_hProcess, nullptr);
    }
    if (pdwStartedMs)
        *pdwStartedMs = static_cast<DWORD>(uidrv::NowMs() - start);
}

void COperatorRun::ReadSavePrintExit(const std::string& appDir, DWORD dwTimeoutMs)
{
    ASSERT_NO_FATAL_FAILURE(ReadSave(appDir, dwTimeoutMs));
    ASSERT_NO_FATAL_FAILURE(PrintExit(appDir, dwTimeoutMs));
}

void COperatorRun::ReadSave(const std::string& appDir, DWORD dwTimeoutMs)
{
    ASSERT_NO_FATAL_FAILURE(WaitCard(dwTimeoutMs));
    ASSERT_NO_FATAL_FAILURE(Save(appDir, dwTimeoutMs));
}

void COperatorRun::WaitCard(DWORD dwTimeoutMs)
{
    ASSERT_TRUE(WaitLabel(IDC_ID_NUMBER, kCardALabels[7], dwTimeoutMs)) << Label(IDC_ID_NUMBER);
    for (size_t i = 0; i < std::size(kHolderLabelIds); ++i)
        EXPECT_EQ(Label(kHolderLabelIds[i]), kCardALabels[i]) << "label " << kHolderLabelIds[i];
}

void COperatorRun::Save(const std::string& appDir, DWORD dwTimeoutMs)
{
    ASSERT_TRUE(uidrv::SendClick(GetDlgItem(m_hwndMain, IDC_BTN_SAVE), dwTimeoutMs));
    ASSERT_TRUE(WaitLabel(IDC_MESSAGE, kSaveOk, dwTimeoutMs)) << Label(IDC_MESSAGE);
    const std::string record = appDir + "\\CardBmp\\" + kCardALabels[7] + ".jpg";
    EXPECT_TRUE(e2e::FileExists(record)) << record;
    EXPECT_TRUE(e2e::FileExists(appDir + "\\CardBmp\\records.db"));
}

void COperatorRun::PrintExit(const std::string& appDir, DWORD dwTimeoutMs)
{
    const std::string record = appDir + "\\CardBmp\\" + kCardALabels[7] + ".jpg";
    const std::string printed = m_folder.File("printed.txt");
    CPrintVerb verb;
    ASSERT_TRUE(verb.Register("\"" + e2e::ModuleDir() + "\\kxprintrec.exe\" \"" + printed + "\" \"%1\""));
    ASSERT_TRUE(uidrv::SendClick(GetDlgItem(m_hwndMain, IDC_BTN_PRINT), dwTimeoutMs));
    EXPECT_TRUE(uidrv::WaitUntil([&] { return e2e::ReadTextFile(printed) == AnsiToUtf8(record) + "\n"; }, dwTimeoutMs))
        << e2e::ReadTextFile(printed);
    ASSERT_NO_FATAL_FAILURE(Exit(dwTimeoutMs));
}

void COperatorRun::Exit(DWORD dwTimeoutMs)
{
    ASSERT_TRUE(uidrv::PostClick(GetDlgItem(m_hwndMain, IDC_BTN_EXIT)));
    HWND hwndBox = uidrv::FindMessageBox(GetProcessId(m_hProcess), dwTimeoutMs);
    ASSERT_NE(hwndBox, nullptr);
    ASSERT_TRUE(uidrv::PressMessageBoxButton(hwndBox, IDOK));
    DWORD dwStatus = kNoExitCode;
    ASSERT_EQ(WaitForSingleObject(m_hProcess, dwTimeoutMs), WAIT_OBJECT_0);
    GetExitCodeProcess(m_hProcess, &dwStatus);
    EXPECT_EQ(dwStatus, 0u);
    EXPECT_EQ(CountCalls(ParseCallLog(e2e::ReadTextFile(m_folder.File("calls.log"))), "VXRC_Unit"), 1u);
}

bool COperatorRun::IsWow64() const
{
    BOOL bWow64 = FALSE;
    return m_hProcess && IsWow64Process(m_hProcess, &bWow64) && bWow64;
}

std::string COperatorRun::Label(int id) const
{
    return uidrv::ControlText(m_hwndMain, id).value_or("<no answer>");
}

bool COperatorRun::WaitLabel(int id, const std::string& text, DWORD dwTimeoutMs) const
{
    return uidrv::WaitUntil([&] { return Label(id) == text; }, dwTimeoutMs);
}

}  // namespace pkg
