// The types of the game packets that travel in the frame stream, and the
// sizes of those the race writes.
//
// Byte 0 of every packet is its type; multi-byte values are little-endian;
// "id" is the one-byte player id of a race player.
#pragma once
#include <cstdint>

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
