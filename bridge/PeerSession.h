// Whether a loopback client runs in another user's Windows session (a
// shared Remote Desktop server): the bridge serves its own session only.
#pragma once

// nPeerPort: the client's port; nOurPort: the bridge's. False when the
// client's program cannot be found (Windows does not always tell).
bool PeerInOtherSession(int nPeerPort, int nOurPort);
