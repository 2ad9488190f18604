// Karovex started the way an operator starts it (a shortcut, or the program
// file in an unpacked folder), with the simulated reader holding card A,
// then driven through a read, a save, a print and the confirmed exit.
#pragma once

#include <windows.h>

#include <string>

#include "testfiles.h"

namespace pkg
{

class COperatorRun
{
public:
    COperatorRun() = default;
    ~COperatorRun();
    COperatorRun(const COperatorRun&) = delete;
    COperatorRun& operator=(const COperatorRun&) = delete;

    // Opens `file` through the shell and waits for the main window (gtest
    // assertions inside: wrap in ASSERT_NO_FATAL_FAILURE). Milliseconds from
    // the open to the window in *pdwStartedMs.
    void Start(const std::string& file, DWORD dwTimeoutMs, DWORD* pdwStartedMs = nullptr);
    // Card A shown, saved into appDir's CardBmp, printed, and the exit
    // confirmed: the program ends with status 0.
    void ReadSavePrintExit(const std::string& appDir, DWORD dwTimeoutMs);
    // Card A shown and saved into appDir's CardBmp, with its index row.
    void ReadSave(const std::string& appDir, DWORD dwTimeoutMs);
    // The same in steps: card A shown; saved; printed and the exit confirmed.
    void WaitCard(DWORD dwTimeoutMs);
    void Save(const std::string& appDir, DWORD dwTimeoutMs);
    void PrintExit(const std::string& appDir, DWORD dwTimeoutMs);
    // The exit button, confirmed: the program ends with status 0.
    void Exit(DWORD dwTimeoutMs);
    // True when the program runs as a 32-bit process on 64-bit Windows.
    bool IsWow64() const;

private:
    std::string Label(int id) const;
    bool WaitLabel(int id, const std::string& text, DWORD dwTimeoutMs) const;

    e2e::CTempFolder m_folder;  // scenario, call log, what was printed
    HANDLE m_hProcess = nullptr;
    HWND m_hwndMain = nullptr;
};

}  // namespace pkg
