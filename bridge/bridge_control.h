// The desk bridge as the settings window and the main window see it. The
// bridge itself implements it; a test may stand in. Called on the UI thread
// only; no call waits for a socket or the reader.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bridge/bridge_settings.h"
#include "bridge/handover_row.h"

struct KxBridgeStatus
{
    bool bOn = false;         // switched on in the settings
    bool bListening = false;  // serving on the port
    std::string problem;      // one line for the settings window, code page 936; empty when none
    // The user's settings file could not be read at start (held by another
    // program): this run uses the least settings and what is applied lasts
    // only until Karovex ends.
    bool bCannotSave = false;
};

class IBridgeControl
{
public:
    virtual KxBridgeSettings Settings() const = 0;
    // Keeps the settings (in the user's file) and follows them: starts,
    // stops or moves the listener, closes the sockets of an origin removed
    // or of a token replaced. Returns at once; Status tells how it went.
    virtual void Apply(const KxBridgeSettings& settings) = 0;
    // A new random token (does not apply it).
    virtual std::string MakeToken() const = 0;
    virtual KxBridgeStatus Status() const = 0;
    // The hand-over log, most recent first (at most nLimit rows).
    virtual std::vector<KxHandoverRow> RecentHandovers(int nLimit) const = 0;

    // An origin waiting for the operator's answer, if any (see the
    // question message of the main window); taken once.
    virtual std::optional<std::string> NextQuestion() = 0;
    // The operator's answer: allowed origins are added to the settings and
    // kept; a refused one is not asked again in this run.
    virtual void Answer(const std::string& origin, bool bAllow) = 0;
    // Origins asked about in this run that were refused or not answered
    // (yet), oldest first: the settings window lists them, and allowing one
    // there is Answer(origin, true).
    virtual std::vector<std::string> UnansweredOrigins() const = 0;

    // The settings an administrator's policy decides. Settings() already
    // holds the policy's values for them, and Apply keeps those.
    virtual KxSettingsLocks Locks() const = 0;

protected:
    ~IBridgeControl() = default;
};
