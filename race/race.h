// The race record: who takes part in the race being set up or run.
//
// A stand-in holding only what the slash commands read and write (the
// player slots' connection, kind, id and name, and the change flag the race
// setup screen polls) until the race session code that owns it replaces it.
#pragma once
#include <cstdint>

constexpr int RACE_SLOTS = 16;
constexpr int PLAYER_NAME_SIZE = 32;

// Player kinds.
constexpr uint8_t PK_LOCAL = 0;      // human at this computer
constexpr uint8_t PK_REMOTE = 1;     // human elsewhere
constexpr uint8_t PK_AI_LOCAL = 2;   // AI run here
constexpr uint8_t PK_AI_REMOTE = 3;  // AI run elsewhere

struct PlayerSlot {
  uint8_t connection;            // index of the player's connection record
  uint8_t kind;                  // PK_LOCAL ... PK_AI_REMOTE
  uint8_t id;                    // player id in game packets
  char name[PLAYER_NAME_SIZE];   // player name, zero-terminated
};

// Value of changeFlag that makes the race setup screen reload the local car
// after the live car or setup changed.
constexpr int32_t RACE_RELOAD_CAR = 16;

struct Race {
  int32_t playerCount;            // slots in use, from the first
  PlayerSlot slots[RACE_SLOTS];
  int32_t changeFlag;             // polled by the race setup screen

  // The first slot of a local human player, or null.
  PlayerSlot* FindLocalPlayer();
};

// The one race record, null when none.
extern Race* CurrentRace;
