// A run of kxfixture.exe for the driver's own tests.
#pragma once

#include <gtest/gtest.h>

#include "testfiles.h"
#include "uidriver.h"

// Generous limits: Wine on a busy machine can take seconds to start.
constexpr DWORD kStartMs = 30000;
constexpr DWORD kWaitMs = 10000;
constexpr DWORD kNoExitCode = 0xFFFFFFFF;

class FixtureRun : public ::testing::Test
{
protected:
    // Starts the fixture with its working folder in m_folder and waits for
    // its dialog (unless it is told to end at once).
    bool Start(const uidrv::EnvVars& env = {});
    bool Launch(const uidrv::EnvVars& env);

    HWND Item(int id) const { return GetDlgItem(m_hwndMain, id); }
    std::string Text(int id) const;
    bool WaitText(int id, const std::string& expected) const;
    DWORD WaitExitStatus() const;  // kNoExitCode if it does not end

    e2e::CTempFolder m_folder;
    uidrv::CUiProcess m_process;  // declared last: killed before the folder goes
    HWND m_hwndMain = nullptr;
};
