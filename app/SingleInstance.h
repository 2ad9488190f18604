// One Karovex per Windows session. The reader's library serves one process,
// the bridge's port and the hotkey are one program's, and an operator who
// starts Karovex again has lost its window rather than wanting a second:
// a second start brings the running one's window to the front and ends.
#pragma once

#include <windows.h>

class CSingleInstance
{
public:
    CSingleInstance() = default;
    ~CSingleInstance();
    CSingleInstance(const CSingleInstance&) = delete;
    CSingleInstance& operator=(const CSingleInstance&) = delete;

    // True when this process is now the session's Karovex. False when
    // another one is: its window has been brought to the front (or it
    // showed none within a few seconds), and this process should end
    // having touched nothing. A Karovex that is ending is waited for.
    bool Claim();

private:
    void Publish();
    DWORD RunningPid() const;

    HANDLE m_hMutex = nullptr;  // owned by the UI thread from Claim to the end of the process
    bool m_bOwned = false;
    HANDLE m_hPid = nullptr;  // a shared page with the holder's process id
};
