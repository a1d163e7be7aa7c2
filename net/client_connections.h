// What the host's automatic kick and the forwarding of packets ask of the
// connections and bans. No ban is kept yet.
#pragma once

// The index of the NetConnections entry whose clientIndex is the client;
// -1 with the line "Could not find connection %d's client info" when none.
int FindClientConnection(int client);

// Bans the user name for the days (0: 12 hours). No ban is kept yet.
void BanUser(const char* userName, int days);

// Host, not during replay playback: drops the guest being admitted, the
// newest entry of NetConnections (closed with its queue); JoinerState
// returns to JS_NONE.
void RemoveNewGuest();
