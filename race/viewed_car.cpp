/*
 * Answers from globals at the time of the call; CurrentSession is tested before its fields, so
 * without a session the flags are 0 whatever ViewMode holds.
 */
#include "race/viewed_car.h"

#include "gfx/scene_choices.h"
#include "race/game_session.h"

Car* ViewedCar = nullptr;

Car* GetViewedCar() { return ViewedCar; }

int IsFreeViewActive() { return CurrentSession && CurrentSession->freeView ? 1 : 0; }

int IsCameraDetached() {
  if (!CurrentSession) return 0;
  return ViewMode == 1 || ViewMode == 2 || CurrentSession->freeView ? 1 : 0;
}

int IsReplayPlaying() { return CurrentSession && CurrentSession->replayPlaying ? 1 : 0; }
