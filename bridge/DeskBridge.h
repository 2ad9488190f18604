// The desk bridge as the program owns it: the settings (the user's own and
// what the administrator's policies, read at start, make of them), the
// server, the hand-over log and the operator's questions. Everything slow
// (binding the port, waiting for clients to go, writing files) happens on
// the bridge's own control thread; the UI thread's calls return at once.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <windows.h>

#include "bridge/BridgeServer.h"
#include "bridge/HandoverAudit.h"
#include "bridge/SettingsFile.h"
#include "bridge/bridge_control.h"
#include "bridge/card_snapshot.h"
#include "bridge/origin_questions.h"
#include "policy/policy_values.h"

class CDeskBridge : public IBridgeControl, private IBridgeHost
{
public:
    // strAppDir: the program folder (code page 936, ending with a
    // backslash); the hand-over log goes into its records index. Question
    // notices are posted to hWndNotify as nNotifyMsg.
    CDeskBridge(CSnapshotBoard& board, const std::string& strAppDir, HWND hWndNotify, UINT nNotifyMsg);
    // Stops the server and joins every thread of the bridge.
    ~CDeskBridge();
    CDeskBridge(const CDeskBridge&) = delete;
    CDeskBridge& operator=(const CDeskBridge&) = delete;

    // IBridgeControl
    KxBridgeSettings Settings() const override;
    void Apply(const KxBridgeSettings& settings) override;
    std::string MakeToken() const override;
    KxBridgeStatus Status() const override;
    std::vector<KxHandoverRow> RecentHandovers(int nLimit) const override;
    std::optional<std::string> NextQuestion() override;
    void Answer(const std::string& origin, bool bAllow) override;
    std::vector<std::string> UnansweredOrigins() const override;
    KxSettingsLocks Locks() const override;

    // The hotkey about to type a card into another program: logged as the
    // keyboard's hand-over, without waiting. False when it cannot be logged
    // now; else done is called once, on the log's thread, with whether the
    // row was committed. Nothing may be typed before it says so.
    bool NoteTyped(const std::string& strIdNumber, std::function<void(bool bCommitted)> done);

private:
    // IBridgeHost
    bool NoteHandovers(const std::vector<std::string>& clients, const std::string& strIdNumber) override;
    std::string HandoverProblem() override;
    void OfferQuestion(const std::string& strOrigin) override;

    void Run();
    void Follow(const KxBridgeSettings& settings, const std::optional<KxBridgeSettings>& own);
    bool StartServer(const KxServeRules& rules);
    void SetStatus(bool bOn, bool bListening, std::string strProblem);

    CSnapshotBoard& m_board;
    CSettingsFile m_file;
    mutable CHandoverAudit m_audit;  // a look at the log may start its thread
    CBridgeServer m_server;          // the control thread's alone
    COriginQuestions m_questions;
    const HWND m_hWndNotify;
    const UINT m_nNotifyMsg;

    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    KxPolicyValues m_policies;                  // as read at start
    KxBridgeSettings m_own;                     // the user's, as their file keeps them
    KxBridgeSettings m_settings;                // what the policies make of them: followed
    KxSettingsLocks m_locks;                    // what the administrator's policy decides
    std::optional<KxBridgeSettings> m_pending;  // for the control thread
    bool m_bPendingSave = false;                // and whether it keeps m_own in the file
    KxBridgeStatus m_status;
    bool m_bStop = false;
    int m_nRunningPort = 0;  // the control thread's alone
    std::thread m_control;   // while the bridge is on, or from the first Apply
};
