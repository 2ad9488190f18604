#include "bridge/DeskBridge.h"

#include <bcrypt.h>

#include <algorithm>

#include <cstdio>

#include "bridge/PortOwner.h"
#include "bridge/bridge_policy.h"
#include "bridge/settings_policy.h"
#include "core/texts.h"
#include "policy/PolicyRegistry.h"

namespace
{
// A port just given up (the bridge switched off and on, the program
// restarted) may still be held for a moment: tried this long before it is
// called taken.
constexpr auto kBindRetryFor = std::chrono::seconds(3);
constexpr auto kBindRetryEvery = std::chrono::milliseconds(250);

std::string FromWide(const std::wstring& wide, UINT nCodePage)
{
    if (wide.empty())
        return {};
    const int cb =
        ::WideCharToMultiByte(nCodePage, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(cb > 0 ? cb : 0), '\0');
    if (cb > 0)
        ::WideCharToMultiByte(nCodePage, 0, wide.data(), static_cast<int>(wide.size()), &text[0], cb, nullptr, nullptr);
    return text;
}

std::wstring RecordsFolder(const std::string& strAppDir)
{
    const int cch = ::MultiByteToWideChar(CP_ACP, 0, strAppDir.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(cch > 0 ? cch : 1), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, strAppDir.c_str(), -1, &wide[0], cch);
    wide.resize(wcslen(wide.c_str()));
    return wide + L"CardBmp";
}

std::string RunId()
{
    unsigned char bytes[16];
    ::BCryptGenRandom(nullptr, bytes, sizeof bytes, BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    return TokenFromBytes(bytes, sizeof bytes);
}

std::string Format(const char* pszFormat, int nPort, const std::string& strArg)
{
    char sz[512];
    std::snprintf(sz, sizeof sz, pszFormat, nPort, strArg.c_str());
    return sz;
}
}  // namespace

CDeskBridge::CDeskBridge(CSnapshotBoard& board, const std::string& strAppDir, HWND hWndNotify, UINT nNotifyMsg)
    : m_board(board), m_audit(RecordsFolder(strAppDir)), m_server(board, *this, RunId(), KX_VERSION),
      m_hWndNotify(hWndNotify), m_nNotifyMsg(nNotifyMsg)
{
    m_own = m_file.Load();
    // A token made now is kept once the bridge serves or the settings are
    // applied: a program whose bridge stays off writes nothing, and runs no
    // thread of the bridge's until the operator applies settings.
    const bool bNewToken = m_own.token.empty();
    if (bNewToken)
        m_own.token = MakeToken();
    m_policies = ReadMachineAndUserPolicies();
    const KxPolicySettings effective = EffectiveSettings(m_own, m_policies);
    m_settings = effective.settings;
    m_locks = effective.locks;
    m_pending = m_settings;
    m_bPendingSave = bNewToken && (m_settings.bEnabled || !m_file.SetAsidePath().empty());
    if (m_settings.bEnabled || m_bPendingSave)
        m_control = std::thread([this] { Run(); });
}

CDeskBridge::~CDeskBridge()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_bStop = true;
    }
    m_wake.notify_all();
    if (m_control.joinable())
        m_control.join();
}

KxBridgeSettings CDeskBridge::Settings() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_settings;
}

void CDeskBridge::Apply(const KxBridgeSettings& settings)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_own = OwnSettingsAfter(m_own, settings, m_locks);
        m_settings = EffectiveSettings(m_own, m_policies).settings;
        m_pending = m_settings;
        m_bPendingSave = true;
        if (!m_control.joinable() && !m_bStop)
            m_control = std::thread([this] { Run(); });
    }
    m_wake.notify_all();
}

std::string CDeskBridge::MakeToken() const
{
    unsigned char bytes[32];  // 256 bits
    if (!BCRYPT_SUCCESS(::BCryptGenRandom(nullptr, bytes, sizeof bytes, BCRYPT_USE_SYSTEM_PREFERRED_RNG)))
        return {};
    return TokenFromBytes(bytes, sizeof bytes);
}

KxBridgeStatus CDeskBridge::Status() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    KxBridgeStatus status = m_status;
    status.bCannotSave = m_file.CannotSave();
    if (status.bListening && status.problem.empty() && !m_audit.Problem(false).empty())
        status.problem = kTxtBridgeAuditDown;
    return status;
}

std::vector<KxHandoverRow> CDeskBridge::RecentHandovers(int nLimit) const
{
    return m_audit.Recent(nLimit);
}

std::optional<std::string> CDeskBridge::NextQuestion()
{
    return m_questions.Next();
}

void CDeskBridge::Answer(const std::string& origin, bool bAllow)
{
    m_questions.Answered(origin, bAllow);
    // While a policy lists the origins, no answer adds one.
    if (!bAllow || Locks().bOrigins)
        return;
    KxBridgeSettings settings = Settings();
    if (std::find(settings.origins.begin(), settings.origins.end(), origin) == settings.origins.end())
    {
        settings.origins.push_back(origin);
        Apply(settings);
    }
}

std::vector<std::string> CDeskBridge::UnansweredOrigins() const
{
    return m_questions.Unanswered();
}

KxSettingsLocks CDeskBridge::Locks() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_locks;
}

bool CDeskBridge::NoteTyped(const std::string& strIdNumber, std::function<void(bool bCommitted)> done)
{
    return m_audit.LogThen(kHandoverKeyboard, strIdNumber, std::move(done));
}

bool CDeskBridge::NoteHandovers(const std::vector<std::string>& clients, const std::string& strIdNumber)
{
    return m_audit.Log(clients, strIdNumber);
}

std::string CDeskBridge::HandoverProblem()
{
    return m_audit.Problem(true);
}

void CDeskBridge::OfferQuestion(const std::string& strOrigin)
{
    // While a policy lists the origins the operator has nothing to decide;
    // an origin allowed already (by a policy too) is never asked about.
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_locks.bOrigins ||
            std::find(m_settings.origins.begin(), m_settings.origins.end(), strOrigin) != m_settings.origins.end())
            return;
    }
    if (m_questions.Offer(strOrigin) && m_hWndNotify)
        ::PostMessageW(m_hWndNotify, m_nNotifyMsg, 0, 0);
}

void CDeskBridge::Run()
{
    for (;;)
    {
        KxBridgeSettings settings;
        std::optional<KxBridgeSettings> own;  // to be kept in the file
        {
            std::unique_lock<std::mutex> lock(m_lock);
            m_wake.wait(lock, [this] { return m_bStop || m_pending; });
            if (m_bStop)
                break;
            settings = *m_pending;
            if (m_bPendingSave)
                own = m_own;
            m_pending.reset();
            m_bPendingSave = false;
        }
        Follow(settings, own);
    }
    m_server.Stop();
    m_board.SetOpen(false);
}

// The file keeps the user's own settings, never the policies' values: a
// policy withdrawn gives the user back what they had.
void CDeskBridge::Follow(const KxBridgeSettings& settings, const std::optional<KxBridgeSettings>& own)
{
    if (own)
        m_file.Save(*own);
    KxServeRules rules;
    rules.policy.nPort = settings.nPort;
    rules.policy.origins = settings.origins;
    rules.policy.token = settings.token;
    rules.nCardLifetimeSec = settings.nCardLifetimeSec;
    if (!settings.bEnabled)
    {
        m_server.Stop();
        m_board.SetOpen(false);
        m_nRunningPort = 0;
        SetStatus(false, false, std::string());
        return;
    }
    if (m_server.IsRunning() && m_nRunningPort == settings.nPort)
    {
        m_server.Update(rules);
        return;
    }
    m_server.Stop();
    m_board.SetOpen(false);
    m_nRunningPort = StartServer(rules) ? settings.nPort : 0;
    m_board.SetOpen(m_nRunningPort != 0);
}

bool CDeskBridge::StartServer(const KxServeRules& rules)
{
    const auto giveUp = std::chrono::steady_clock::now() + kBindRetryFor;
    std::string strError;
    for (;;)
    {
        if (m_server.Start(rules, strError))
        {
            SetStatus(true, true, std::string());
            return true;
        }
        if (std::chrono::steady_clock::now() >= giveUp)
            break;
        std::unique_lock<std::mutex> lock(m_lock);
        if (m_wake.wait_for(lock, kBindRetryEvery, [this] { return m_bStop || m_pending; }))
            return false;  // newer settings, or the end: nothing to report for these
    }
    const std::string strOwner = FromWide(PortOwnerName(rules.policy.nPort), CP_ACP);
    SetStatus(true, false,
              strOwner.empty() ? Format(kTxtBridgePortTaken, rules.policy.nPort, std::string())
                               : Format(kTxtBridgePortTakenBy, rules.policy.nPort, strOwner));
    return false;
}

void CDeskBridge::SetStatus(bool bOn, bool bListening, std::string strProblem)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_status.bOn = bOn;
    m_status.bListening = bListening;
    m_status.problem = std::move(strProblem);
}
