// Finding the windows of the program under test and reading their texts.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace uidrv
{

class CUiProcess;

// The control every main window of ours has; tells it from message boxes.
constexpr int kMainWindowMarkerId = 1000;
constexpr DWORD kMessageTimeoutMs = 3000;

std::string ClassNameOf(HWND hwnd);
bool HasClass(HWND hwnd, const char* className);

// The window's text by WM_GETTEXT (sent with a timeout, so that a hung
// program fails the call instead of the test), in the program's code page.
std::optional<std::string> WindowText(HWND hwnd, DWORD dwTimeoutMs = kMessageTimeoutMs);

// SendMessageTimeoutA: false when the program did not answer in time (a
// hung program, or one busy in a modal loop of another thread).
bool SendTimed(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* pResult = nullptr,
               DWORD dwTimeoutMs = kMessageTimeoutMs);
DWORD ProcessOf(HWND hwnd);

// Top-level windows of a process in z-order, hidden ones included.
std::vector<HWND> TopLevelWindows(DWORD dwPid);
std::vector<HWND> VisibleTopLevelWindows(DWORD dwPid);

// Polls for a top-level window of the process that `match` accepts.
HWND WaitForWindow(DWORD dwPid, const std::function<bool(HWND)>& match, DWORD dwTimeoutMs);

// A visible top-level window of the process with exactly this title (in the
// program's code page), polled for until the time is up.
HWND FindWindowByTitle(DWORD dwPid, const std::string& title, DWORD dwTimeoutMs);

// Main window: top-level, visible, a dialog, with a child of id 1000.
bool IsMainWindow(HWND hwnd);
HWND FindMainWindow(DWORD dwPid, DWORD dwTimeoutMs);

// Watches the process until it ends or the time is up; true as soon as one
// of its top-level windows is seen visible. Polls every few milliseconds,
// which catches any window a person could have seen.
bool WatchForVisibleWindow(const CUiProcess& process, DWORD dwTimeoutMs);

}  // namespace uidrv
