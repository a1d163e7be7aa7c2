// The times a car takes at its crossings in a network game go to the other
// machines: the network plugs its sender in; with none plugged in they go
// nowhere.
#pragma once
#include <cstdint>

// What the time is.
constexpr uint8_t CROSSING_TIME_SPLIT = 0;
constexpr uint8_t CROSSING_TIME_LAP = 1;
constexpr uint8_t CROSSING_TIME_FINISH = 2;

extern void (*LapTimeSink)(uint8_t kind, uint8_t playerId, int32_t time);
