/*
 * Gathers one frame's values from the session and the globals, so the text code needs no session
 * pointer.
 */
#include "race/race_texts_state.h"

#include "race/game_session.h"
#include "race/game_state.h"
#include "race/race.h"
#include "race/race_menus.h"
#include "race/votes.h"
#include "vehicle/car.h"
#include "world/layout_checkpoints.h"

RaceTextState GatherRaceTextState(const GameSession* session) {
  RaceTextState state;
  state.viewedCar = session ? session->viewedCar : nullptr;
  state.replayHalted = session ? session->replayHalted : 0;
  state.hudVisible = HudVisible;
  state.optionsPage = OptionsPageShown();
  state.voteOutcome = VoteOutcome;
  state.voteCountdown = VoteCountdown;
  // Without a race this is 1, which keeps ComposeSessionTexts from showing the car error.
  state.carsLoaded = CurrentRace ? CurrentRace->carsLoaded : 1;
  state.layoutStart = LayoutCheckpoints.autocrossStart;
  // Read through the pointer set above, so viewedCar has to be filled first.
  state.viewedStopGo = state.viewedCar ? state.viewedCar->stopGoFlag : 0;
  return state;
}
