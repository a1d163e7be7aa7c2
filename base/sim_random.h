// The simulation's own random source.
//
// A 16-bit generator like RandomSeed, advanced as seed = (seed x 5 + 1)
// mod 65536, but drawn from only by what decides a race: the computer
// drivers, the racing lines they optimise and the race's wind seed. The
// frame loop, the sounds, the radio and the menus take their draws from
// RandomSeed, whose pace follows the frame rate and the sound buffer; kept
// apart, none of them moves the simulation's draws, so a race stepped with
// any frame rate makes the same draws at the same steps.
#pragma once
#include <cstdint>

extern uint16_t SimRandomSeed;

// Advances SimRandomSeed once and returns its new value.
uint16_t NextSimRandom();
