// The race texts, timing panel and dashboard drawing as the heads-up
// display calls them.
//
// A stand-in until those are built: the scales of the dials are computed
// (the session keeps them in its dial records), the drawing itself is
// left out.
#pragma once
#include <cstdint>

#include "race/dial_pending.h"

class Car;

// What the race texts and the timing panel read of the session each frame.
struct RaceTextState {
  Car* viewedCar = nullptr;
  int32_t replayHalted = 0;
  int32_t hudVisible = 1;
  int32_t optionsPage = 0;
  int32_t voteOutcome = 0;
  int32_t voteCountdown = 0;
  int32_t carsLoaded = 1;
  int32_t layoutStart = 0;
  int32_t viewedRetired = 0;
  int32_t viewedStopGo = 0;
};
constexpr int32_t OPTIONS_PAGE_DISPLAY = 9;

void DrawSessionTexts(const RaceTextState& state, float top);
void DrawTimingPanel(const RaceTextState& state, float top);
void DrawDial(const Dial& dial, float size, float inset);
void DrawSteerIndicator(const float indicator[3], float baseY);
void DrawControlBars(float a, float b, float c, float d, float x, float y);

constexpr float SPEED_UNIT_KMH = 3.6f;
constexpr float SPEED_UNIT_MPH = 2.237f;
// 10 x (trunc(unit x top speed) / 10 + 1), integer division.
int32_t SpeedDialRange(float topSpeed, float unit);
// factor (10 "PSI Bar", else 14.7) x maximum boost, rounded; value
// factor x boost, never below 0.
int32_t TurboDialRange(float maximumBoost, int32_t psiBar);
float TurboDialValue(float boost, int32_t psiBar);
// Thousands of rpm from rad/s.
float RevDialValue(float engineSpeed);
// "R", "N", "1" to "6" for gear slots 0 to 7.
const char* GearText(int32_t gear);
// 255 up to 50 m, then 255 - (d - 50) x 25.5 rounded, 0 from 60 m.
int NameLabelAlpha(float distance);
