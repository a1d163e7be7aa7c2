// The reader of the game packets that travel inside frame bundles (their
// types are the race's own, with its side of the stream). Every machine acts on a
// bundle packet when the bundle's frame is processed, so all of them change
// the shared state at the same frame.
#pragma once
#include <cstdint>

#include "net/lap_time_packet.h"  // PKT_LAP_TIME, type 40
#include "race/game_packets.h"

// The start order's two sizes: room for 12 ids, or for 16 when the race
// holds 16 players.
constexpr int BUNDLE_START_ORDER_SIZE = 16;
constexpr int BUNDLE_START_ORDER_LONG_SIZE = 20;

// The size of a bundle packet type (the longer one of PKT_START_ORDER), or
// 0 for a type that does not travel in bundles.
int BundlePacketSize(int type);

// The action word (a language text) of a type that is dropped while a
// player connects, "" for one dropped without a message (12, 43), null for
// a type that is never dropped.
const char* ConnectingActionWord(int type);

// True for a type that only the host sends, taken only from client 0.
bool IsHostOnlyBundlePacket(int type);

// Walks the sub-packets [u8 length][length bytes] of one bundle entry of
// client (the index of its IPClientInfo) and hands each to the handler of
// its type. A length of 0 or one running past the entry ends the walk.
// Skipped by its length, on every machine alike: a type that does not
// travel in bundles, a packet shorter than its type's size, a type that
// only the host sends (IsHostOnlyBundlePacket) from another client, and a
// packet naming a player (types 2, 5, 28, 40, 51) of another client. While
// PlayerConnecting the types with an action word (ConnectingActionWord)
// are dropped; from this machine's own client with "Can't %s - a player
// is connecting".
//
// The handlers, by type:
// 2 the car value of a remote car (0..1); 4 a player's record (with no race
// running Race::UpdatePlayer; in a race a human's new controls, or a new
// player who joins the session; from a guest only the record of a player
// of its own already in the race); 5 a player's car (the host refuses a car
// code that is not built in or not allowed, "Unknown car - player
// disconnected", and a checked model whose check word does not match,
// "Modified car - player disconnected", kicking the sender; the skin name
// is cleaned before it can name a file; the tyre warnings for this
// machine's players); 6 the name and plate of the client's player ("Can't
// share name" for a name in use, "%s^8 renamed to %s", a new plate
// rebuilds the car); 8 the driver figure; 9 the seat side; 10 a track
// change (net/track_change_request.h); 11 removal or swap of players; 12
// the frame lag (at most 100); 13 the client's reported lag; 14 the ready
// flag; 15 the start order (its count held within the ids carried and the
// race's players); 17 a race command; 18 a pit stop; 20 a new guest's
// record; 23 the track loaded ("Track loaded"); 26 the three slipstream
// constants ("SS constants updated"); 28 a finish; 29, 30, 31, 53 the
// qualifying minutes, laps (1 on a path that is not closed, else at most
// 255) and wind level (at most 2); 32, 33 horn and flash; 34, 35 a guest
// connecting and failing; 37 a setup sent to this machine; 38, 48 the
// synchronisation check; 40 a lap or split time; 41 the wind; 43 packets
// per second (1..6); 46, 47 layout edits and blocks; 51 a time penalty;
// 54, 55 allowed cars and host flags; 56 helmet colour and skin; 59 a
// client to remove after the frame ("Can't remove - Unknown!").
void ReadGamePackets(int client, int length, const uint8_t* data);
