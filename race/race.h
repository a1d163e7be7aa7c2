// Race: the race record with its player slots, reached through CurrentRace.
// This is the least form the physics needs: the race clock, the slots'
// cars and the hot-lap check.
#pragma once
#include <cstdint>

class Car;

constexpr int RACE_MAX_PLAYERS = 16;

// Player kinds.
constexpr uint8_t PLAYER_LOCAL = 0;
constexpr uint8_t PLAYER_REMOTE = 1;
constexpr uint8_t PLAYER_LOCAL_AI = 2;
constexpr uint8_t PLAYER_REMOTE_AI = 3;

struct PlayerSlot {
  Car* car;              // null when the slot is empty
  uint8_t connection;    // connection index
  uint8_t playerKind;    // PLAYER_LOCAL ... PLAYER_REMOTE_AI
  uint8_t playerId;
};

// Hot-lap states.
constexpr int32_t HOT_LAP_UNCHECKED = 0;
constexpr int32_t HOT_LAP_VALID = 1;
constexpr int32_t HOT_LAP_INVALID = 2;

// Reasons of an invalid hot lap.
constexpr int HOT_LAP_REASON_GROUND = 0;
constexpr int HOT_LAP_REASON_WALL = 1;
constexpr int HOT_LAP_REASON_OBJECT = 2;

struct Race {
  int32_t clock;                          // race steps of 0.01 s
  int32_t playerCount;                    // slots in use, 0..16
  PlayerSlot slots[RACE_MAX_PLAYERS];
  int32_t hotLapCheck;                    // 1 while the race checks the hot lap
  int32_t hotLapState;                    // HOT_LAP_...
  int32_t nextHotLapState;

  // The current and next hot-lap states that are valid become invalid;
  // when one changed, shows "Hot lap invalid (%s)" with the reason
  // "ground", "wall" or "object".
  void InvalidateHotLap(int reason);
};

extern Race* CurrentRace;
