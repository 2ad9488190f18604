// The bridge's answers as JSON: a card, the status, the events of the
// WebSocket and the refusals.
#pragma once

#include "bridge/card_snapshot.h"
#include "bridge/id_checks.h"

#include <string>
#include <string_view>

// One card: its fields (dates as "YYYY-MM-DD", null when the card's date
// does not parse), where it stands in this run, and the checks. With
// bPhoto the "photo" key is always there: the PNG in base64, or null when
// the card had none; without it there is no such key. With bEvent the
// object opens with "type":"card", as the WebSocket sends it.
std::string CardJson(const KxCardSnapshot& card, std::string_view runId, const KxLocalDate& today, bool bPhoto,
                     bool bEvent);

struct KxStatusFacts
{
    std::string version;  // the program's, "1.0.0.1"
    KxReaderState reader = KxReaderState::Unknown;
    bool bCardAvailable = false;
    std::string handoverProblem;  // empty: hand-overs are logged; else e.g. "audit-unavailable"
};

// {"program":"Karovex","version":...,"reader":...,"card_available":...,"handover":"ok" or the problem}
std::string StatusJson(const KxStatusFacts& facts);
// {"type":"reader","reader":...,"card_available":...}
std::string ReaderEventJson(KxReaderState reader, bool bCardAvailable);
// {"error":code}
std::string ErrorJson(std::string_view code);

// "connected", "not-connected" or "unknown".
const char* ReaderStateName(KxReaderState state);
