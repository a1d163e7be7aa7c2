// The replay that the intro plays when no replay has been saved: one whole
// single-player replay file, written out byte for byte.
#pragma once
#include <cstddef>
#include <cstdint>

extern const uint8_t IntroReplayData[];
extern const size_t IntroReplaySize;
