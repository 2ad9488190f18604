// Whether a loopback client runs in another user's Windows session (a
// shared Remote Desktop server): the bridge serves its own session only.
#pragma once

// nPeerPort: the client's port; nOurPort: the bridge's. True too for a
// client found whose session cannot be read; false when the client's
// program is not named at all (Windows does not always tell; Wine never).
bool PeerInOtherSession(int nPeerPort, int nOurPort);
