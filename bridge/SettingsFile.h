// Where the bridge's settings are kept: Karovex\settings.ini in the user's
// roaming application data folder (the program folder is not the user's to
// write after an all-users install). Nothing else is read: a folder any
// user can make (C:\ProgramData\Karovex) is no place to take trust from;
// what an administrator decides for every user comes from policies.
#pragma once

#include <string>

#include "bridge/bridge_settings.h"

class CSettingsFile
{
public:
    // KX_SETTINGS_DIR, when set, stands for the user's folder (tests).
    CSettingsFile();

    // The user's settings (see JudgeSettingsFile). A file over the size
    // limit or that cannot be read as settings is set aside beside it
    // (settings.ini.broken-YYYYMMDD-HHMMSS) and the defaults are used; one
    // held by another program is tried again for about a second, then the
    // least settings are used and the file is left alone for the run.
    KxBridgeSettings Load();
    // Written whole to a file of this process's own, then put in place
    // (tried again for a moment while another process puts its own there).
    // False on failure, and in a run whose Load could not read the user's
    // file. One thread at a time.
    bool Save(const KxBridgeSettings& settings) const;
    // After Load: where a broken file went, or empty.
    const std::wstring& SetAsidePath() const { return m_strSetAside; }
    // After Load: the user's file could not be read, so nothing is written
    // over it in this run (what the operator applies lasts until the end).
    bool CannotSave() const { return m_bKeepOff; }

private:
    std::wstring m_strDir;   // ends with a backslash; empty when unknown
    std::wstring m_strTemp;  // the name of this process's own new file
    std::wstring m_strSetAside;
    bool m_bKeepOff = false;  // the user's file could not be read or moved: not written over
};
