// One run of Karovex.exe from a fresh program folder, with the simulated
// reader library, a scenario file and a call log of its own.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calllog.h"  // the simulated reader's log format
#include "testfiles.h"
#include "uidriver.h"

// Generous limits: Wine on a busy machine can take seconds to start, and a
// confirmed exit may wait 3 s for the worker.
constexpr DWORD kStartMs = 30000;
constexpr DWORD kWaitMs = 15000;
constexpr DWORD kNoExitCode = 0xFFFFFFFF;

// What the simulated reader answers (format in simreader/README.md).
class CScenario
{
public:
    CScenario& Init(int answer) { return Line("init " + std::to_string(answer)); }
    CScenario& Poll(const std::string& steps) { return Line("poll " + steps); }  // e.g. "-2 0 repeat"
    const std::string& Text() const { return m_strText; }

private:
    CScenario& Line(const std::string& line)
    {
        m_strText += line + "\n";
        return *this;
    }

    std::string m_strText;
};

using CallLog = std::vector<sim::LogLine>;

// Complete lines only: the library may be writing the last one.
CallLog ParseCallLog(const std::string& text);
std::vector<std::string> CallNames(const CallLog& log);  // notes left out
size_t CountCalls(const CallLog& log, const std::string& call);

class KarovexRun : public ::testing::Test
{
protected:
    void SetUp() override;  // Karovex.exe and VXReadcarder.dll into m_folder

    bool Launch(const CScenario& scenario);
    bool Start(const CScenario& scenario);  // and wait for the main window

    HWND Item(int id) const { return GetDlgItem(m_hwndMain, id); }
    std::string Label(int id) const;
    std::vector<std::string> LabelTexts() const;  // of every control, in order
    DWORD WaitExitStatus() const;                 // kNoExitCode if it runs on

    CallLog Log() const;
    size_t Calls(const std::string& call) const { return CountCalls(Log(), call); }
    bool WaitCalls(const std::string& call, size_t atLeast) const;

    e2e::CTempFolder m_folder;
    uidrv::CUiProcess m_process;  // declared after the folder: killed first
    HWND m_hwndMain = nullptr;
};
