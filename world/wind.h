// The wind of a race: its own 16-bit random state, the strongest base wind,
// and the draw of a race's base wind. The walk itself is World::Step
// (world/start_lights.cpp and world/wind.cpp).
#pragma once
#include <cstdint>

// The wind's random state, apart from the shared RandomSeed so that every
// computer of a game walks the same wind; advanced as seed x 5 + 1
// (16 bits). The race setup screen and a host's race start draw it from
// the simulation's own source (base/sim_random.h); a guest takes the
// host's from the wind packet.
extern uint16_t WindSeed;

// The strongest wind of level 1, metres per second.
constexpr float MaxWindSpeed = 8.0f;

// Advances WindSeed once and returns its new value.
uint16_t AdvanceWindSeed();

// Draws a base wind for the race's wind level (WindLevel): speed
// (metres per second) 1 to 8 at level 1, 8 to 16 at level 2; direction
// (radians) about -pi to +pi. Advances WindSeed twice.
void PickRandomWind(float* speed, float* direction);
