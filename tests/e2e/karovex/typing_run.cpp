#include "typing_run.h"

#include "records/RecordIndex.h"

using namespace uidrv;

namespace
{

constexpr wchar_t kFormClass[] = L"KxDeskForm";

LRESULT CALLBACK FormProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

void AddKey(std::vector<INPUT>& inputs, WORD vk, bool bUp)
{
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.dwFlags = bUp ? KEYEVENTF_KEYUP : 0;
    inputs.push_back(in);
}

}  // namespace

CDeskForm::CDeskForm()
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = FormProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kFormClass;
    RegisterClassW(&wc);
    m_hwnd = CreateWindowExW(WS_EX_CONTROLPARENT, kFormClass, L"Desk form", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 200, 200,
                             640, 160, nullptr, nullptr, wc.hInstance, nullptr);
    for (int i = 0; i < 2; ++i)
        m_hwndFields[i] =
            CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 10,
                            10 + 40 * i, 600, 28, m_hwnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(100 + i)),
                            wc.hInstance, nullptr);
}

CDeskForm::~CDeskForm()
{
    if (m_hwnd)
        DestroyWindow(m_hwnd);
}

bool CDeskForm::Focus()
{
    for (HWND hwndField : m_hwndFields)
        SetWindowTextW(hwndField, L"");
    return PumpUntil(
        [&] {
            if (GetForegroundWindow() != m_hwnd)
                SetForegroundWindow(m_hwnd);
            if (GetFocus() != m_hwndFields[0])
                SetFocus(m_hwndFields[0]);
            return GetForegroundWindow() == m_hwnd && GetFocus() == m_hwndFields[0];
        },
        kWaitMs);
}

std::wstring CDeskForm::Field(int nIndex) const
{
    wchar_t sz[1024] = {};
    GetWindowTextW(m_hwndFields[nIndex], sz, 1024);
    return sz;
}

// Tab moves between the fields as in a dialog: the form's own loop.
bool CDeskForm::PumpUntil(const std::function<bool()>& done, DWORD dwMs)
{
    const DWORD dwStart = GetTickCount();
    for (;;)
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            if (IsDialogMessageW(m_hwnd, &msg))
                continue;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (done())
            return true;
        if (GetTickCount() - dwStart >= dwMs)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

// Under Wine, other programs see a key down (GetAsyncKeyState) only once
// the window in front has taken its message: the form keeps taking them,
// as a desk program does while the operator holds the keys.
bool TypingRun::HoldHotkey(bool bDown, WORD vk)
{
    std::string command = "\"" + e2e::ModuleDir() + "\\kxkeys.exe\" " + (bDown ? "down " : "up ") + std::to_string(vk);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return false;
    DWORD dwStatus = 1;
    if (m_form.PumpUntil([&] { return WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0; }, kWaitMs))
        GetExitCodeProcess(pi.hProcess, &dwStatus);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return dwStatus == 0;
}

void TypingRun::PressHotkey(WORD vk)
{
    std::vector<INPUT> inputs;
    AddKey(inputs, VK_CONTROL, false);
    AddKey(inputs, VK_MENU, false);
    AddKey(inputs, vk, false);
    AddKey(inputs, vk, true);
    AddKey(inputs, VK_MENU, true);
    AddKey(inputs, VK_CONTROL, true);
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

std::vector<KxHandoverRow> TypingRun::KeyboardRows() const
{
    CRecordIndex index;
    std::vector<KxHandoverRow> rows, keyboard;
    if (index.OpenToRead(AnsiToUtf8(AppDir()) + "CardBmp\\records.db", 2000) != KxIndexState::Ready ||
        !index.RecentHandovers(100, rows))
        return keyboard;
    for (const KxHandoverRow& row : rows)
        if (row.client == kHandoverKeyboard)
            keyboard.push_back(row);
    return keyboard;
}
