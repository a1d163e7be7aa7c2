// Who drives a car of the race: a person or the computer, here or on
// another machine of the game (the kind byte of a race slot).
#pragma once
#include <cstdint>

constexpr uint8_t PK_LOCAL = 0;      // human at this computer
constexpr uint8_t PK_REMOTE = 1;     // human elsewhere
constexpr uint8_t PK_AI_LOCAL = 2;   // AI run here
constexpr uint8_t PK_AI_REMOTE = 3;  // AI run elsewhere
