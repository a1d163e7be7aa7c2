// Race: the race record with its player slots, reached through CurrentRace.
//
// A stand-in holding what the physics and the typed commands use until the
// race record is built: the race clock, the slots' cars, connections, kinds,
// ids and names, the change flag the race setup screen polls, and the
// hot-lap check.
#pragma once
#include <cstdint>

class Car;

constexpr int RACE_MAX_PLAYERS = 16;
constexpr int PLAYER_NAME_SIZE = 32;

// Player kinds.
constexpr uint8_t PLAYER_LOCAL = 0;      // human at this computer
constexpr uint8_t PLAYER_REMOTE = 1;     // human elsewhere
constexpr uint8_t PLAYER_LOCAL_AI = 2;   // AI run here
constexpr uint8_t PLAYER_REMOTE_AI = 3;  // AI run elsewhere

struct PlayerSlot {
  Car* car;                      // null when the slot has no car
  uint8_t connection;            // index of the player's connection record
  uint8_t playerKind;            // PLAYER_LOCAL ... PLAYER_REMOTE_AI
  uint8_t playerId;              // player id in game packets
  char name[PLAYER_NAME_SIZE];   // player name, zero-terminated
};

// Hot-lap states.
constexpr int32_t HOT_LAP_UNCHECKED = 0;
constexpr int32_t HOT_LAP_VALID = 1;
constexpr int32_t HOT_LAP_INVALID = 2;

// Reasons of an invalid hot lap.
constexpr int HOT_LAP_REASON_GROUND = 0;
constexpr int HOT_LAP_REASON_WALL = 1;
constexpr int HOT_LAP_REASON_OBJECT = 2;

// Value of changeFlag that makes the race setup screen reload the local car
// after the live car or setup changed.
constexpr int32_t RACE_RELOAD_CAR = 16;

struct Race {
  int32_t clock;                          // race steps of 0.01 s
  int32_t playerCount;                    // slots in use, from the first, 0..16
  PlayerSlot slots[RACE_MAX_PLAYERS];
  int32_t changeFlag;                     // polled by the race setup screen
  int32_t hotLapCheck;                    // 1 while the race checks the hot lap
  int32_t hotLapState;                    // HOT_LAP_...
  int32_t nextHotLapState;

  // The current and next hot-lap states that are valid become invalid;
  // when one changed, shows "Hot lap invalid (%s)" with the reason
  // "ground", "wall" or "object".
  void InvalidateHotLap(int reason);

  // The first slot of a local human player, or null.
  PlayerSlot* FindLocalPlayer();
};

// The one race record, null when none.
extern Race* CurrentRace;
