// What the host's automatic kick and the forwarding of packets ask of the
// connections and bans.
#pragma once
#include "net/bans.h"  // BanUser


// The index of the NetConnections entry whose clientIndex is the client;
// -1 with the line "Could not find connection %d's client info" when none.
int FindClientConnection(int client);

// Host, not during replay playback: drops the guest being admitted, the
// newest entry of NetConnections (closed with its queue); JoinerState
// returns to JS_NONE.
void RemoveNewGuest();
