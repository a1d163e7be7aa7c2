// What the race texts and the timing panel read of the running session in
// one frame, beside the race, the world and the settings they read
// directly.
//
// The session drawing fills one of these from the GameSession and from the
// vote, layout and options state before it calls DrawSessionTexts and
// DrawTimingPanel; tests fill it by hand. Nothing here is kept between
// frames.
#pragma once
#include <cstdint>

class Car;
struct GameSession;

struct RaceTextState {
  Car* viewedCar = nullptr;     // the car the camera follows, null for none
  int32_t replayHalted = 0;     // 1: replay stepping stopped after a failed check value
  int32_t hudVisible = 1;       // 0 hides the heads-up texts and panels
  int32_t optionsPage = 0;      // the options page shown over the race, 0 none (9 the display options)
  int32_t voteOutcome = 0;      // the vote outcome waiting to be carried out: 0 none, 1 end, 2 restart, 3 qualify
  int32_t voteCountdown = 0;    // frames until the outcome is carried out
  int32_t carsLoaded = 1;       // 0 when a player's car could not be created
  int32_t layoutStart = 0;      // 1 when the loaded layout defines a start position
  int32_t viewedRetired = 0;    // 1 when the viewed car is retired
  int32_t viewedStopGo = 0;     // 1 while the viewed car has a stop-go penalty pending
};

// The options page that keeps the timing panel and the heads-up panels
// visible while it is shown over the race (the display options).
constexpr int32_t OPTIONS_PAGE_DISPLAY = 9;

// The state of this frame from the session (null: no viewed car) and the
// globals beside it: the viewed car and the halted replay of the session,
// HudVisible, the vote outcome and its countdown, the race's carsLoaded,
// the layout's start position and the viewed car's stop-go penalty. No
// options page is shown over the race yet and no car retires yet, so both
// stay 0.
RaceTextState GatherRaceTextState(const GameSession* session);
