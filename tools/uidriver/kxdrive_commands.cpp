// The commands of kxdrive.exe. Each opens its target (starts the program or
// finds the running one), does one thing, and closes a program it started.
#include "kxdrive.h"

#include <cstdio>
#include <cstdlib>
#include <map>

using namespace uidrv;

namespace
{

// Returns the failure status, so that a caller can report and return in one expression or hand the
// result to Finish.
int Fail(const char* what)
{
    fprintf(stderr, "kxdrive: %s\n", what);
    return 1;
}

// Returning FALSE stops the enumeration at the first match and makes EnumWindows itself return
// FALSE, which Attach reads as "found".
BOOL CALLBACK FindAnyMain(HWND hwnd, LPARAM lParam)
{
    if (!IsMainWindow(hwnd))
        return TRUE;
    *reinterpret_cast<HWND*>(lParam) = hwnd;
    return FALSE;
}

// The program driven by one command.
class CTarget
{
public:
    // On the attach path m_process is never launched, and Started() tells the two paths apart by
    // its process ID. If the window of a launched program doesn't appear in time, the result is
    // false and the destructor of m_process ends that program.
    bool Open(const KxDriveOptions& opt)
    {
        if (opt.launch.exe.empty())
            return Attach(opt.timeoutMs);
        if (!m_process.Launch(opt.launch))
            return false;
        m_hwndMain = FindMainWindow(m_process.Pid(), opt.timeoutMs);
        return m_hwndMain != nullptr;
    }
    HWND Main() const { return m_hwndMain; }
    DWORD Pid() const
    {
        // Asked of the window and not of m_process, because an attached program has no process
        // there. Stays 0 if the window is gone.
        DWORD dwPid = 0;
        GetWindowThreadProcessId(m_hwndMain, &dwPid);
        return dwPid;
    }
    bool Started() const { return m_process.Pid() != 0; }
    CUiProcess& Process() { return m_process; }

private:
    bool Attach(DWORD dwTimeoutMs)
    {
        // EnumWindows can return FALSE on an error too, so the result is judged by m_hwndMain and
        // not by the outcome of the wait.
        WaitUntil([&] { return !EnumWindows(FindAnyMain, reinterpret_cast<LPARAM>(&m_hwndMain)); }, dwTimeoutMs);
        return m_hwndMain != nullptr;
    }

    CUiProcess m_process;  // killed on destruction if still running
    HWND m_hwndMain = nullptr;
};

bool Click(HWND hwnd, bool mouse)
{
    return mouse ? MouseClick(hwnd) : PostClick(hwnd);
}

// The exit button, then OK in its confirmation: the operator's way out.
bool CloseAsOperator(CTarget& target, const KxDriveOptions& opt)
{
    // Every step depends on the one before: the click brings up the confirmation, and OK in it
    // lets the process end.
    HWND hwndExit = GetDlgItem(target.Main(), 1003);
    if (!hwndExit || !Click(hwndExit, opt.mouse))
        return false;
    // The box and the process exit each get the full timeout, so with the default of 20000 these
    // two waits can take 40 seconds together.
    HWND hwndBox = FindMessageBox(target.Pid(), opt.timeoutMs);
    return hwndBox && PressMessageBoxButton(hwndBox, IDOK) && target.Process().WaitExit(opt.timeoutMs);
}

// Leaves a program this command started the way it found it: not running.
int Finish(CTarget& target, const KxDriveOptions& opt, int status)
{
    // An attached program is left running, and one that has already ended needs no closing.
    // Failing to close only prints a message: the command keeps its own status, and the destructor
    // of CTarget does the killing after the caller returns.
    if (target.Started() && target.Process().IsRunning() && !CloseAsOperator(target, opt))
        fprintf(stderr, "kxdrive: the program did not close; it is killed\n");
    return status;
}

bool SaveShot(HWND hwndMain, const KxDriveOptions& opt, std::string* pFullPath)
{
    CScreenImage image;
    if (!(opt.screen ? CaptureScreen(&image) : CaptureWindow(hwndMain, &image)) || !image.SavePng(opt.out))
        return false;
    // The caller prints where the file really went: with C:\work as current folder, "kxdrive.png"
    // is reported as C:\work\kxdrive.png.
    char full[MAX_PATH] = "";
    GetFullPathNameA(opt.out.c_str(), MAX_PATH, full, nullptr);
    *pFullPath = full;
    return true;
}

void PrintControl(const ControlInfo& c)
{
    printf("%5d  %-10s style=%08lX ex=%08lX  (%ld,%ld)-(%ld,%ld)  \"%s\"\n", c.id, c.className.c_str(), c.style,
           c.exStyle, c.rect.left, c.rect.top, c.rect.right, c.rect.bottom, c.text.c_str());
}

void PrintTooltip(const TooltipInfo& tip)
{
    printf("tooltip %p: delays initial=%d autopop=%d reshow=%d\n", static_cast<void*>(tip.hwnd), tip.initialMs,
           tip.autopopMs, tip.reshowMs);
    // The tool's id is taken as the window handle of its control and turned into the control ID
    // that the text and click commands accept.
    for (const auto& t : tip.tools)
        printf("  tool id=%d flags=%04X \"%s\"\n", GetDlgCtrlID(reinterpret_cast<HWND>(t.id)), t.flags, t.text.c_str());
}

// Any program's visible top-level window with that title.
HWND WindowTitled(const std::string& title, DWORD dwTimeoutMs)
{
    HWND found = nullptr;
    WaitUntil([&] { return (found = FindWindowA(nullptr, title.c_str())) && IsWindowVisible(found); }, dwTimeoutMs);
    // Checked again because the wait may have run out with found set to a window that is still
    // hidden.
    return found && IsWindowVisible(found) ? found : nullptr;
}

// First means first in the order of ListControls. The class name is compared without regard to
// case.
HWND FirstListView(HWND hwndParent)
{
    for (const auto& c : ListControls(hwndParent))
        if (_stricmp(c.className.c_str(), "SysListView32") == 0)
            return c.hwnd;
    return nullptr;
}

void PrintRow(const std::vector<std::string>& cells)
{
    // Tabs go between cells only: three cells give two tabs, and a row without cells prints an
    // empty line.
    for (size_t i = 0; i < cells.size(); ++i)
        printf("%s%s", i ? "\t" : "", cells[i].c_str());
    printf("\n");
}

// A missing operand and one that is no number both give 0.
int ControlId(const KxDriveOptions& opt)
{
    return opt.args.empty() ? 0 : atoi(opt.args[0].c_str());
}

}  // namespace

// The error returns below skip Finish, so a program that was started is then killed by the
// destructor of target. The status is 0 once the program has closed, whatever its own exit status;
// that one is only printed.
int RunDemo(const KxDriveOptions& opt)
{
    if (opt.launch.exe.empty())
        return Fail("demo needs --exe");
    CTarget target;
    if (!target.Open(opt))
        return Fail("the main window did not appear");
    Sleep(static_cast<DWORD>(opt.seconds) * 1000);  // let it poll and paint: the point of a demo
    std::string path;
    if (!SaveShot(target.Main(), opt, &path))
        return Fail("the screenshot could not be saved");
    printf("screenshot: %s\n", path.c_str());
    DWORD dwStatus = 0;
    // CloseAsOperator has already waited for the end of the process, so a wait of 0 is enough to
    // fetch the exit status.
    if (!CloseAsOperator(target, opt) || !target.Process().WaitExit(0, &dwStatus))
        return Fail("the program did not close through its exit button");
    printf("exit status: %lu\n", dwStatus);
    return 0;
}

int RunControls(const KxDriveOptions& opt)
{
    CTarget target;
    if (!target.Open(opt))
        return Fail("no main window");
    for (const auto& c : ListControls(target.Main()))
        PrintControl(c);
    for (const auto& tip : ReadTooltips(target.Pid()))
        PrintTooltip(tip);
    return Finish(target, opt, 0);
}

int RunText(const KxDriveOptions& opt)
{
    CTarget target;
    if (!target.Open(opt))
        return Fail("no main window");
    auto text = ControlText(target.Main(), ControlId(opt));
    // Only a missing result is a failure; a control with empty text prints an empty line and ends
    // with 0. Fail runs before Finish, being its argument, so the message comes out before the
    // program is closed.
    if (!text)
        return Finish(target, opt, Fail("no such control, or it did not answer"));
    printf("%s\n", text->c_str());
    return Finish(target, opt, 0);
}

int RunClick(const KxDriveOptions& opt)
{
    CTarget target;
    // --exe is refused before Open is reached, so no program gets started just to be refused.
    if (!opt.launch.exe.empty() || !target.Open(opt))
        return Fail("click drives a running program: start it first, without --exe here");
    HWND hwnd = GetDlgItem(target.Main(), ControlId(opt));
    return hwnd && Click(hwnd, opt.mouse) ? 0 : Fail("no such control, or the click failed");
}

int RunKey(const KxDriveOptions& opt)
{
    const std::string name = opt.args.empty() ? "" : opt.args[0];
    static const std::map<std::string, WORD> kKeys = {
        {"esc", VK_ESCAPE}, {"enter", VK_RETURN}, {"delete", VK_DELETE}, {"f5", VK_F5}};
    // 0 marks an unknown or missing key name. Names are matched exactly, so "ESC" is refused.
    const WORD vk = kKeys.count(name) ? kKeys.at(name) : 0;
    CTarget target;
    if (!vk || !opt.launch.exe.empty() || !target.Open(opt))
        return Fail("key needs esc, enter, delete or f5, and a running program (no --exe)");
    bool sent = opt.mouse ? PressKey(target.Main(), vk) : PostKey(target.Main(), vk);
    return sent ? 0 : Fail("the key could not be sent");
}

int RunShot(const KxDriveOptions& opt)
{
    CTarget target;
    if (!target.Open(opt))
        return Fail("no main window");
    std::string path;
    if (!SaveShot(target.Main(), opt, &path))
        return Finish(target, opt, Fail("the screenshot could not be saved"));
    printf("screenshot: %s\n", path.c_str());
    return Finish(target, opt, 0);
}

int RunRows(const KxDriveOptions& opt)
{
    CTarget target;
    if (!opt.launch.exe.empty())
        return Fail("rows reads a running program: start it first, without --exe here");
    // With --title the target is never opened: the window may belong to any program, and no main
    // window has to exist.
    HWND hwndTop =
        opt.title.empty() ? (target.Open(opt) ? target.Main() : nullptr) : WindowTitled(opt.title, opt.timeoutMs);
    if (!hwndTop)
        return Fail("no such window");
    HWND hwndList = opt.args.empty() ? FirstListView(hwndTop) : GetDlgItem(hwndTop, ControlId(opt));
    const auto columns = hwndList ? ListViewColumns(hwndList) : std::nullopt;
    const auto rows = hwndList ? ListViewRows(hwndList) : std::nullopt;
    // Columns and rows are both read before anything is printed, so a failure leaves no half table
    // on stdout. A list without rows still prints its column line and ends with 0.
    if (!columns || !rows)
        return Fail("no list view there, or it did not answer");
    PrintRow(*columns);
    for (const auto& row : *rows)
        PrintRow(row);
    return 0;
}
