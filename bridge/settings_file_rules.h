// What becomes of the user's settings file at start, whatever Windows said
// when it was opened: the settings a run uses, whether the file is set
// aside, and whether it may be written over in this run. Also the names of
// the copies kept beside it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "bridge/bridge_settings.h"

// No file we write comes near this; a larger one is no settings file.
inline constexpr std::size_t kSettingsFileMaxBytes = 1 << 20;
// A file another program holds at start is tried again this long, this
// often, before the run goes on without it.
inline constexpr int kSettingsHeldRetryMs = 1000;
inline constexpr int kSettingsHeldRetryEveryMs = 100;

enum class KxSettingsRead
{
    Missing,     // no file (or no folder)
    Whole,       // read to its end, within the limit
    TooLarge,    // over the limit: not read
    Held,        // another program has it open without sharing it
    Unreadable,  // there, but a read failed
};

struct KxSettingsLoad
{
    KxBridgeSettings settings;
    bool bSetAside = false;  // move the file aside (a broken copy) before anything is written
    bool bKeepOff = false;   // the file stays as it is: never written over in this run
};

// What a run does with what it found. text is the whole file when read is
// Whole, and is looked at in no other case.
KxSettingsLoad JudgeSettingsFile(KxSettingsRead read, std::string_view text);

// The least a run may do when it cannot know what the operator chose: the
// bridge off, no hotkey, no automatic save.
KxBridgeSettings LeastBridgeSettings();

// Calls read again while it answers Held, sleeping between, for about
// kSettingsHeldRetryMs in all; the last answer.
KxSettingsRead ReadUnlessHeld(const std::function<KxSettingsRead()>& read, const std::function<void(int)>& sleepMs);

// "settings.ini.broken-20260101-093000", then "-2", "-3", ... for the
// copies set aside within the same second (nth from 1).
std::string BrokenCopyName(std::string_view stamp, int nth);

// The file a save writes before it is put in place: a name of the
// process's own (its id and a random tag), so that two processes saving
// at once never write into one another's.
std::string SaveTempName(std::uint32_t processId, std::uint32_t tag);
