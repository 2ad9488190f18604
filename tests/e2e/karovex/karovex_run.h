// One run of Karovex.exe from a fresh program folder, with the simulated
// reader library, a scenario file and a call log of its own.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "calllog.h"  // the simulated reader's log format
#include "testfiles.h"
#include "uidriver.h"

// Generous limits: Wine on a busy machine can take seconds to start, and a
// confirmed exit may wait 3 s for the worker.
constexpr DWORD kStartMs = 30000;
constexpr DWORD kWaitMs = 15000;
constexpr DWORD kNoExitCode = 0xFFFFFFFF;

// A card's properties by key ("Name", "IdNum", ...), in the program's code
// page; nullopt: the library answers null. Keys left out are null too.
using CardProps = std::vector<std::pair<std::string, std::optional<std::string>>>;

// What the simulated reader answers (format in simreader/README.md).
class CScenario
{
public:
    CScenario& Init(int answer) { return Line("init " + std::to_string(answer)); }
    CScenario& Poll(const std::string& steps) { return Line("poll " + steps); }     // e.g. "-2 0 repeat"
    CScenario& Save(int answer) { return Line("save " + std::to_string(answer)); }  // 0: saves fail
    CScenario& Card(const std::string& id, const CardProps& props);
    CScenario& Photo(const std::string& how) { return Line("photo = " + how); }  // of the card last begun
    // A value of the card last begun as the file writes it (UTF-8, with the
    // format's escapes and copy counts).
    CScenario& Value(const std::string& key, const std::string& written) { return Line(key + " = " + written); }
    CScenario& Raw(const std::string& line) { return Line(line); }  // e.g. "save 1 nofile"
    const std::string& Text() const { return m_strText; }

private:
    CScenario& Line(const std::string& line)
    {
        m_strText += line + "\n";
        return *this;
    }

    std::string m_strText;  // UTF-8, as the file holds it
};

using CallLog = std::vector<sim::LogLine>;

// Complete lines only: the library may be writing the last one. Every line,
// enter lines too (for sim::FindOverlap); the helpers below count a call by
// its leave line.
CallLog ParseCallLog(const std::string& text);
std::vector<std::string> CallNames(const CallLog& log);  // notes left out
size_t CountCalls(const CallLog& log, const std::string& call);
CallLog CallsTo(const CallLog& log, const std::string& call);  // leave lines

// The program's texts are in the ANSI code page, the call log's in UTF-8.
std::string AnsiToUtf8(const std::string& text);

// A card with every value of the real form.
extern const CardProps kCardA;
extern const std::vector<std::string> kCardALabels;  // its holder labels as shown

// The ten holder labels in the order the worker writes them.
extern const int kHolderLabelIds[10];

class KarovexRun : public ::testing::Test
{
protected:
    void SetUp() override;  // Karovex.exe and VXReadcarder.dll into m_folder

    // Runs the program from a new folder `name` below m_folder instead
    // (before Launch); the scenario and the call log stay in m_folder.
    bool MoveProgramTo(const std::string& name);
    const std::string& AppDir() const { return m_strAppDir; }  // ends with a backslash
    std::string RecordPath(const std::string& idNumber) const { return m_strAppDir + "CardBmp\\" + idNumber + ".jpg"; }
    bool MakeRecordFolder() const { return CreateDirectoryA((m_strAppDir + "CardBmp").c_str(), nullptr) != FALSE; }
    // The program's settings.ini, in a folder of the test's own, holding
    // these lines (UTF-8); before Launch.
    void UseSettings(const std::string& lines);
    // 设置… from the main window's menu, opened by keyboard (Shift+F10).
    HWND OpenSettings();

    bool Launch(const CScenario& scenario);
    bool Start(const CScenario& scenario);  // and wait for the main window

    HWND Item(int id) const { return GetDlgItem(m_hwndMain, id); }
    std::string Label(int id) const;
    bool WaitLabel(int id, const std::string& text) const;
    // Writes a label from outside, as a marker that shows whether the
    // program writes it again.
    bool SetLabel(int id, const std::string& text) const;
    std::vector<std::string> LabelTexts() const;  // of every control, in order
    std::vector<std::string> HolderLabels() const;
    DWORD WaitExitStatus() const;  // kNoExitCode if it runs on

    CallLog Log() const;
    size_t Calls(const std::string& call) const { return CountCalls(Log(), call); }
    bool WaitCalls(const std::string& call, size_t atLeast) const;
    // Until the library has been entered for `call` atLeast times (the call
    // may still be in progress).
    bool WaitEntered(const std::string& call, size_t atLeast) const;
    // Until everything the first `polls` polls write is on screen: the worker
    // writes before it polls again.
    bool WaitPollsDone(size_t polls) const { return WaitCalls("VXRC_ReadCard", polls + 1); }
    // A click whose handler has returned when this does.
    bool Click(int id) const { return uidrv::SendClick(Item(id), kWaitMs); }

    e2e::CTempFolder m_folder;
    std::string m_strAppDir = m_folder.Path() + "\\";
    uidrv::EnvVars m_env;         // more of the program's environment
    uidrv::CUiProcess m_process;  // declared after the folder: killed first
    HWND m_hwndMain = nullptr;
};
