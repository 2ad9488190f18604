// Where the bridge's settings are kept: Karovex\settings.ini in the user's
// roaming application data folder (the program folder is not the user's to
// write after an all-users install). Before a user has a file of their
// own, Karovex\settings.ini in the common application data folder, which
// an all-users install may leave, is where theirs starts from.
#pragma once

#include <string>

#include "bridge/bridge_settings.h"

class CSettingsFile
{
public:
    // KX_SETTINGS_DIR, when set, stands for the user's folder (tests).
    CSettingsFile();

    // The user's settings; a file that cannot be read as settings is set
    // aside beside it (settings.ini.broken-YYYYMMDD-HHMMSS) and the defaults
    // are used.
    KxBridgeSettings Load();
    // Written whole to a new file, then put in place. False on failure, and
    // in a run whose Load could not read the user's file.
    bool Save(const KxBridgeSettings& settings) const;
    // After Load: where a broken file went, or empty.
    const std::wstring& SetAsidePath() const { return m_strSetAside; }
    // After Load: the user's file could not be read, so nothing is written
    // over it in this run (what the operator applies lasts until the end).
    bool CannotSave() const { return m_bKeepOff; }

private:
    std::wstring m_strDir;       // ends with a backslash; empty when unknown
    std::wstring m_strDefaults;  // the machine-wide file, or empty
    std::wstring m_strSetAside;
    bool m_bKeepOff = false;  // the user's file could not be read or moved: not written over
};
