// StepGameSession and StepLookHeading: one 10 ms step of the session.
#include "base/config.h"
#include "base/sim_math.h"
#include "gfx/puffs.h"
#include "gfx/scene_choices.h"
#include "gfx/view_mode_camera_views.h"
#include "race/free_view.h"
#include "race/game_session.h"
#include "race/game_state.h"
#include "race/race.h"
#include "race/replay_recording.h"
#include "race/running_order.h"
#include "race/session_update.h"
#include "race/spr_replay.h"
#include "vehicle/car.h"
#include "world/world.h"

namespace {


// Every car's controls that differ from what the replay holds, as one
// controls packet per slot.
void RecordChangedControls(Race* race) {
  for (int i = 0; i < race->playerCount && i < RACE_MAX_PLAYERS; ++i) {
    PlayerSlot& slot = race->slots[i];
    if (!slot.car) continue;
    uint8_t indexes[CC_ITEM_COUNT];
    uint16_t values[CC_ITEM_COUNT];
    int count = 0;
    for (int k = 0; k < CC_ITEM_COUNT; ++k) {
      // recordedControls is refreshed at the end of each recorded running step, so a difference
      // here means the control changed since then.
      if (slot.car->controls.item[k] == slot.recordedControls.item[k]) continue;
      indexes[count] = static_cast<uint8_t>(k);
      values[count] = slot.car->controls.item[k];
      ++count;
    }
    if (count) WriteSprControls(i, count, indexes, values);
  }
}

}  // namespace

void StepGameSession(GameSession* s, int lastOfFrame) {
  Race* race = CurrentRace;
  if (!s || !race || GameState == GAME_IDLE) return;
  // Comes before the halt test, so AI drivers are stepped even while replayHalted is set; during
  // playback they are not stepped at all.
  if (GameState != GAME_REPLAY && !MprPlayback) StepAiDrivers();
  if (s->replayHalted) return;
  if (CurrentWorld) CurrentWorld->Step();
  const bool recording = SprRecording && GameState != GAME_REPLAY;
  if (recording) {
    RecordChangedControls(race);
    // The mask makes this true once in 256 steps, at clock 0, 256, 512 and so on.
    if ((race->raceClock & 0xFF) == 0) WriteSprCheck(ComputeRaceCheck());
  } else if (GameState == GAME_REPLAY) {
    // Playback applies its packets at the same point of the step where recording writes them,
    // after the world and before the cars, so both meet the same clock value.
    PlaySprPackets(race->raceClock);
  }
  // A session that is not running still advances the clock, but the active set is not stepped.
  if (!s->running) {
    ++race->raceClock;
    return;
  }
  UpdatePuffs();
  if (CurrentActiveSet) CurrentActiveSet->Step(lastOfFrame);
  if (recording)
    for (int i = 0; i < race->playerCount && i < RACE_MAX_PLAYERS; ++i)
      if (race->slots[i].car) race->slots[i].recordedControls = race->slots[i].car->controls;
  if (s->freeView && !GamePaused) FreeViewStep();
  StepLookHeading(s);
  ++race->raceClock;
  ++s->stepsSinceStart;
  // Tested after the increment, so the order is rebuilt at clock 128, 256 and so on, every 1.28 s.
  if ((race->raceClock & 0x7F) == 0) UpdateRacePositions();
}

void StepLookHeading(GameSession* s) {
  if (!s || !s->viewedCar) return;
  switch (s->lookDir) {
    // Keeps the side of the previous target: from a look right (-pi/2) the view goes on to -pi
    // instead of swinging round through the front.
    case LOOK_BACK: s->lookTarget = s->lookTarget < 0.0f ? -kPi : kPi; break;
    case LOOK_LEFT: s->lookTarget = kPi / 2.0f; break;
    case LOOK_RIGHT: s->lookTarget = -kPi / 2.0f; break;
    default:
      if (CfgSteerLook == 1) s->lookTarget = CfgSteerLookAmount * s->viewedCar->steerAngle;
      else
        s->lookTarget =
            -(ViewMode == 4 ? CameraViews.customViewHeadingOffset : CameraViews.driverViewHeadingOffset);
      break;
  }
  // Needs two steps of looking ahead in a row, so with instant look the first step after a glance
  // still snaps back, and easing with the steering starts on the next.
  const bool followingSteer = CfgSteerLook == 1 && s->lookDir == LOOK_AHEAD && s->prevLookDir == LOOK_AHEAD;
  if (CfgInstantLook && !followingSteer) {
    s->lookHeading = s->lookTarget;
    s->lookRate = 0.0f;
  } else {
    // A damped spring: from rest, a gap of 1 rad gives a rate of 2.5 and moves the heading by
    // 0.025 in the first step. The rate is updated first because the heading uses the new value.
    s->lookRate += ((s->lookTarget - s->lookHeading) * 250.0f - s->lookRate * 30.0f) * 0.01f;
    s->lookHeading += s->lookRate * 0.01f;
  }
  s->prevLookDir = s->lookDir;
}
