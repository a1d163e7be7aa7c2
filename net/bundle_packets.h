// The reader of the game packets that travel inside frame bundles (their
// types are the race's own, with its side of the stream). Every machine acts on a
// bundle packet when the bundle's frame is processed, so all of them change
// the shared state at the same frame.
#pragma once
#include <cstdint>

#include "net/lap_time_packet.h"  // PKT_LAP_TIME, type 40
#include "race/game_packets.h"

// The size of a bundle packet type (the longer one of PKT_START_ORDER), or
// 0 for a type that does not travel in bundles.
int BundlePacketSize(int type);

// The action word (a language text) of a type that is dropped while a
// player connects, "" for one dropped without a message (12, 43), null for
// a type that is never dropped.
const char* ConnectingActionWord(int type);

// Walks the sub-packets [u8 length][length bytes] of one bundle entry of
// client (the index of its IPClientInfo) and hands each to the handler of
// its type. A length of 0 or one running past the entry ends the walk; a
// packet shorter than its type's size is skipped, as is a type that is not
// handled here. While PlayerConnecting the types with an action word
// (ConnectingActionWord) are dropped; from this machine's own client with
// "Can't %s - a player is connecting".
//
// With no race running (GAME_IDLE): PKT_UPDATE_PLAYER (Race::UpdatePlayer
// for a connection below ConnectionCount), PKT_REMOVE_PLAYER (action 0
// removes the player with the id, 1 swaps the two players), PKT_SET_READY
// (the client's ready flag; a ready client makes the race setup screen try
// to start the race), PKT_CHANGE_TRACK (ReadTrackChangeRequest,
// net/track_change_request.h).
// PKT_UPDATE_CAR: the player with the id ("Could not add car info - unknown
// id") takes the car choice; with no race running the race setup screen is
// asked to start the race (RaceStartRequested), in a race the car joins
// ("%s^8 left the pits", or "%s^8 already has a car"). The host refuses a
// car code that is not built in or not allowed from another client
// ("Unknown car - player disconnected", the client is kicked).
// PKT_CHANGE_QUAL (qualifying minutes), PKT_CHANGE_LAPS (with a world, not
// in hot-lap mode: at most 1 on a path that is not closed, else 255),
// PKT_CHANGE_WIND (at most 2): the setting and the race's copy.
// PKT_ALLOWED_CARS, PKT_HOST_FLAGS: the session's mask or host flags.
//
// In every state: PKT_FINISHED (the finish of the player with the id: an autocross
// run with its best lap when the layout has a start position, else a race
// finisher), PKT_TIME_PENALTY (the player's car gets the seconds; a car
// driven elsewhere plays the object-hit sound when viewed), PKT_HORN and
// PKT_CAR_SWITCH (the horn 0-5 or flash 0-1 of the cars of another client,
// or of every client during replay playback), PKT_WIND (the world's
// wind and the wind generator's seed) and PKT_PLAYER_ACTION (a race
// command: pause, or the time rate in a replay; ReadRaceCommand).
void ReadGamePackets(int client, int length, const uint8_t* data);
