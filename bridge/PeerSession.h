// Whether a loopback client runs in the bridge's own Windows session: on a
// shared Remote Desktop server, the programs of another user's session are
// kept out. An allowed origin needs no token, so this is all that keeps
// another user's browser from the card.
#pragma once

// pszClientAddr and nClientPort: the client's end, as civetweb gives it;
// nBridgePort: the port the bridge accepted it on (its address is
// 127.0.0.1, the only one it listens on). True only when the table of
// connections names the program at the client's end and that program runs
// in our session. Under Wine, which names no program that is not its own,
// the client's Linux user must be ours.
bool PeerInOurSession(const char* pszClientAddr, int nClientPort, int nBridgePort);
