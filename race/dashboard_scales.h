// The scales the session gives its dials each frame: the speedometer's
// range for a car's top speed, the turbo gauge's range and value, the rev
// counter's value and the gear letter shown inside it.
#pragma once
#include <cstdint>

// Speed units per m/s: km/h ("Miles KM" 1) and mph.
constexpr float SPEED_UNIT_KMH = 3.6f;
constexpr float SPEED_UNIT_MPH = 2.237f;

// The needle speedometer's range: 10 x (trunc(unit x top speed) / 10 + 1)
// with integer division; a car of 69.4 m/s in km/h gets 250.
int32_t SpeedDialRange(float topSpeed, float unit);

// The turbo gauge in tenths of a bar ("PSI Bar" 1: factor 10) or in psi
// (factor 14.7): the range is factor x maximum boost (bar) rounded to the
// nearest integer, the value factor x boost, never below 0.
int32_t TurboDialRange(float maximumBoost, int32_t psiBar);
float TurboDialValue(float boost, int32_t psiBar);

// The rev counter's value in thousands of revolutions per minute from the
// engine speed in rad/s.
float RevDialValue(float engineSpeed);

// The gear letter of a gear index: "R" for 0, "N" for 1, "1" to "6" for 2
// to 7; empty for any other index.
const char* GearText(int32_t gear);
