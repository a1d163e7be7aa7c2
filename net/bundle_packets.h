// The game packets that travel inside frame bundles, and their reader.
//
// Byte 0 of every packet is its type; multi-byte values are little-endian;
// "id" is the one-byte player id of a race player. Every machine acts on a
// bundle packet when the bundle's frame is processed, so all of them change
// the shared state at the same frame.
#pragma once
#include <cstdint>

#include "net/lap_time_packet.h"  // PKT_LAP_TIME, type 40

enum BundlePacketType : uint8_t {
  PKT_CAR_VALUE = 2,
  PKT_UPDATE_PLAYER = 4,
  PKT_UPDATE_CAR = 5,
  PKT_CHANGE_NAME = 6,
  PKT_CHANGE_PLAYER = 8,
  PKT_SWAP_SIDE = 9,
  PKT_CHANGE_TRACK = 10,
  PKT_REMOVE_PLAYER = 11,
  PKT_FRAME_LAG = 12,
  PKT_LAG_REPORT = 13,
  PKT_SET_READY = 14,
  PKT_START_ORDER = 15,
  PKT_PLAYER_ACTION = 17,
  PKT_PIT = 18,
  PKT_NEW_GUEST = 20,
  PKT_TRACK_LOADED = 23,
  PKT_SS_CONSTANTS = 26,
  PKT_FINISHED = 28,
  PKT_CHANGE_QUAL = 29,
  PKT_CHANGE_LAPS = 30,
  PKT_CHANGE_WIND = 31,
  PKT_HORN = 32,
  PKT_CAR_SWITCH = 33,
  PKT_GUEST_CONNECTING = 34,
  PKT_GUEST_FAILED = 35,
  PKT_SETUP_SENT = 37,
  PKT_SYNC_REQUEST = 38,
  PKT_WIND = 41,
  PKT_WIND_REQUEST = 42,
  PKT_PPS = 43,
  PKT_LAYOUT_EDIT = 46,
  PKT_LAYOUT_CHUNK = 47,
  PKT_SYNC_REPLY = 48,
  PKT_TIME_PENALTY = 51,
  PKT_CHANGE_LAPS_CLEAR = 53,
  PKT_ALLOWED_CARS = 54,
  PKT_HOST_FLAGS = 55,
  PKT_CHANGE_INFO = 56,
  PKT_LEAVE = 59,
};

// Sizes of the packets a race sends, bytes.
constexpr int PKT_FINISHED_SIZE = 8;      // 28, id, 0, 0, u32 time (1/100 s)
constexpr int PKT_HORN_SIZE = 4;          // 32, horn 0-5, 0, 0
constexpr int PKT_CAR_SWITCH_SIZE = 4;    // 33, flash 0-1, 0, 0
constexpr int PKT_WIND_SIZE = 12;         // 41, 0, u16 random value, u32 speed, u32 direction
constexpr int PKT_TIME_PENALTY_SIZE = 4;  // 51, seconds, id, 0
constexpr int BUNDLE_UPDATE_PLAYER_SIZE = 64;  // 4, 0, 0, 0, the 60-byte PlayerInfo
constexpr int BUNDLE_SMALL_PACKET_SIZE = 4;    // type, three bytes (2, 8-14, 17, 18, 23, 29-33, ...)
constexpr int BUNDLE_CHANGE_TRACK_SIZE = 36;   // 10, configuration, reversed, light scheme, char[32] track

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
