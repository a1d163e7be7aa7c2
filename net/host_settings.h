// The host values that the command line sets beside the "cfg.txt" settings:
// the allowed car models and the InSim port.
//
// A stand-in holding only these globals until the multiplayer code that owns
// them replaces it.
#pragma once
#include <cstdint>

// Bit n set: car model n may be driven in the game (mirrors "MP Rules").
extern int32_t AllowedCars;

// The InSim port as decimal text, and whether InSim was asked for.
extern char InSimPort[8];
extern int32_t InSimRequested;
