// What the host's automatic kick and the forwarding of packets ask of the
// connections and bans, and the end of a guest's entry that failed.
#pragma once
#include "net/bans.h"  // BanUser


// The index of the NetConnections entry whose clientIndex is the client;
// -1 with the line "Could not find connection %d's client info" when none.
int FindClientConnection(int client);

// The index of the NetConnections entry of the guest being admitted: the
// last entry, when its clientIndex is no record in use (ConnectionCount, or
// above it after a client was removed during the entry); -1 when none is.
int FindNewGuestConnection();

// Host, not during replay playback: the guest being admitted is dropped.
// PKT_GUEST_FAILED (35 and seven zeros) goes into the frame bundle, so that
// every computer ends the entry at one frame ("Killed joiner" with network
// debugging); the newest entry of NetConnections is closed with its queue
// and dropped when it is the admitted guest's (FindNewGuestConnection: a
// full client's connection is never dropped here); JoinerState returns to
// JS_NONE.
void RemoveNewGuest();

// True while a client from record 1 on is leaving or marked for a kick, or
// a full client's connection has failed: no new guest enters meanwhile.
bool IsPlayerLeaving();

// Host, from the connection check: NetConnections entry i, the admitted
// guest's, has failed (fatal). By JoinerState, with network debugging
// lines: JS_NONE "UNEXPECTED : Joiner Fatal Error while JS_NONE";
// JS_OK_SENT, JS_ACCEPTED and JS_GUEST_LIST "Joiner Fatal Error" and
// RemoveNewGuest; JS_PROTECTED (its new-user packet is already in a
// bundle) "Joiner Fatal Error while JS_PROTECTED" and JS_P_ERROR. Returns
// true when the entry was removed.
bool CheckNewGuestFailure(int i);
