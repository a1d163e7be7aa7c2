// UpdateGameSession: one frame of the running session.
#include "race/session_update.h"

#include <cmath>
#include <cstring>

#include "base/program_mode.h"
#include "base/config.h"
#include "input/control_bindings.h"
#include "base/game_clock.h"
#include "input/game_controllers.h"
#include "ui/screen.h"
#include "base/sim_math.h"
#include "gfx/camera.h"
#include "gfx/display_mode_push.h"
#include "gfx/scene_choices.h"
#include "gfx/special_textures.h"
#include "race/frame_stream.h"
#include "race/network_calls.h"
#include "platform/fpu.h"
#include "platform/window.h"
#include "race/game_session.h"
#include "race/game_state.h"
#include "race/local_controls.h"
#include "race/mpr_playback.h"
#include "race/player_cars.h"
#include "race/race.h"
#include "race/replay_control.h"
#include "race/session_keys.h"
#include "race/votes.h"
#include "vehicle/car.h"
#include "world/world.h"

namespace {

// Force feedback between frames.
float FfSmoothed = 0.0f;
int32_t FfFrameCount = 0;
int32_t FfLastLevel = 0;

bool OwnerHasChild(const GameSession* s) { return s->owner && s->owner->child; }

bool ControlsActive(const GameSession* s) {
  return s->localCar && !GamePaused && !s->replayPlaying && !OwnerHasChild(s) && !s->localCar->retired;
}

// The cursor shows while a screen is open over the race or the connection
// list is on; the intro leaves it alone.
void UpdateCursor(GameSession* s) {
  if (s->introMode) return;
  const bool wanted = OwnerHasChild(s) || CfgShowNames == 1;
  if (wanted != (s->cursorHidden == 0)) {
    ShowSystemCursor(wanted);
    s->cursorHidden = wanted ? 0 : 1;
  }
}

void UpdateLookDirection(GameSession* s) {
  if (ProgramMode != MODE_NORMAL) {
    s->lookDir = LOOK_AHEAD;
    return;
  }
  if (ViewMode < 3) return;
  const int keys = !OwnerHasChild(s);
  const int back = keys && IsControlDown(CONTROL_REAR_VIEW, 1);
  const int left = keys && IsControlDown(CONTROL_LEFT_VIEW, 1);
  const int right = keys && IsControlDown(CONTROL_RIGHT_VIEW, 1);
  if (back || (left && right)) s->lookDir = LOOK_BACK;
  else if (left) s->lookDir = LOOK_LEFT;
  else if (right) s->lookDir = LOOK_RIGHT;
  else s->lookDir = LOOK_AHEAD;
}

// The single-player path: the frame's controls go into the local car with
// the bundle; every processed frame is one step unless paused.
void RunNormalLoop(GameSession* s) {
  if (LastBundleFrame < StepTarget) {
    if (GameState == GAME_RACE && s->localCar) s->localCar->controls = s->controls;
    SendRaceFrame();
  }
  FpuReset();
  bool more = ProcessedFrame < StepTarget - FrameLag && AreRaceFramesReady();
  while (more) {
    ProcessRaceFrame();
    ProcessVotes(s);
    more = ProcessedFrame < StepTarget - FrameLag && AreRaceFramesReady();
    if (!GamePaused && CurrentRace) StepGameSession(s, more ? 0 : 1);
    else StepLookHeading(s);
  }
}

// The lock-step path of a network game or a multiplayer replay.
void RunLockStepLoop(GameSession* s) {
  // Remote cars built without a texture they lacked are built again while
  // every car stands still (a rebuild takes a moment).
  const uint32_t now = static_cast<uint32_t>(GameClockMs);
  if (static_cast<int32_t>(now - s->nextStillCheck) > 0 && !MprPlayback && CurrentRace) {
    if (AreCarsStill(s)) {
      for (int i = 0; i < CurrentRace->playerCount && i < RACE_MAX_PLAYERS; ++i) {
        PlayerSlot& slot = CurrentRace->slots[i];
        if (slot.car && slot.car->remote) RepairCarModel(&slot);
      }
      s->nextStillCheck = now + 500u;
    } else {
      s->nextStillCheck = now + 1000u;
    }
  }
  s->hornChanged = s->flashChanged = 0;
  if (!MprPlayback) {
    if (GameState == GAME_RACE && s->localCar) s->localCar->controls = s->controls;
    FpuReset();
    while (ProcessedFrame < StepTarget - FrameLag) {
      if (!AreRaceFramesReady()) break;
      ProcessRaceFrame();
      ProcessVotes(s);
    }
  }
  while (CurrentRace && GameState == GAME_RACE && CurrentRace->raceClock < StepTarget - StepDelay) {
    Race* race = CurrentRace;
    if (MprPlayback) {
      // The replay's traffic of this step reaches the readers before it runs;
      // its end record ends the session.
      ProcessedFrame = race->raceClock;
      if (!ReadMprPacket(race->raceClock)) {
        RacePhase = RP_NONE;
        s->running = 0;
        break;
      }
    }
    if (ProgramMode != MODE_NORMAL) {
      if (CurrentWorld) CurrentWorld->Step();
      ++race->raceClock;
      ++s->stepsSinceStart;
      for (int i = 0; i < race->playerCount && i < RACE_MAX_PLAYERS; ++i) {
        Car* car = race->slots[i].car;
        if (!car) continue;
        car->Extrapolate();
        car->UpdatePathProgress(0.0f);
        ++car->stepCounter;
      }
      continue;
    }
    StepGameSession(s, race->raceClock == StepTarget - StepDelay - 1 ? 1 : 0);
  }
  if (!MprPlayback && (LastBundleFrame < StepTarget || s->hornChanged || s->flashChanged)) SendRaceFrame();
}

// The viewed car's motion to the outside program when its interval has
// passed: in-car views only (the free view is none) unless "OutSim Mode"
// is 3; in multiplayer only the local car; replays only with "OutSim Mode"
// above 1.
void SendOutSimWhenDue(GameSession* s) {
  Race* race = CurrentRace;
  Car* car = s->viewedCar;
  if (!IsOutSimOpen() || !race || !car) return;
  if (static_cast<uint32_t>(race->raceClock) <
      static_cast<uint32_t>(OutSimLastStep) + static_cast<uint32_t>(CfgOutSimDelay))
    return;
  if (CfgOutSimMode != 3 && (ViewMode < 3 || s->freeView)) return;
  if (InMultiplayer) {
    if (car != s->localCar) return;
  } else if (!(GameState == GAME_RACE || (GameState == GAME_REPLAY && CfgOutSimMode > 1))) {
    return;
  }
  SendOutSimMotion(car, race->raceClock);
  OutSimLastStep = race->raceClock;
}

void UpdateForceFeedback(GameSession* s) {
  Car* car = s->localCar;
  if (!car || GamePaused || CfgControlType != 1 || !ControlsActive(s)) return;
  const float ramp = s->controlSeconds > 2.0f ? 1.0f : s->controlSeconds / 2.0f;
  const float mass = car->mass > 0.0f ? car->mass : 1000.0f;
  float f = SimSqrt(1000.0f / mass) * CfgFFStrength * car->aligningMean * ramp * 0.0002f;
  f = f < -1.0f ? -1.0f : (f > 1.0f ? 1.0f : f);
  const float v = car->speed;
  const float k = v > 5.0f ? 1.0f : (v < 1.0f ? 0.2f : 0.2f * v);
  FfSmoothed = (1.0f - k) * FfSmoothed + k * f;
  const int n = SimRound(FfSmoothed * static_cast<float>(CfgFFSteps));
  if (n == FfLastLevel) return;
  ++FfFrameCount;
  const int d = n > FfLastLevel ? n - FfLastLevel : FfLastLevel - n;
  const int interval = d < 3 ? 16 : d < 6 ? 8 : d < 12 ? 4 : d < 24 ? 2 : 1;
  if (FfFrameCount >= interval) {
    FfFrameCount = 0;
    SetForceFeedback(static_cast<float>(n) / static_cast<float>(CfgFFSteps));
    FfLastLevel = n;
  }
}

}  // namespace

int IsLockStepSession() { return InMultiplayer ? 1 : 0; }

void UpdateGameSession(GameSession* s) {
  if (!s) return;
  if (s->firstFrame) {
    ClearSpecialTargets();
    s->firstFrame = 0;
  }
  if (s->startHold && ProgramMode == MODE_NORMAL) {
    const int limit = InMultiplayer && ConnectionCount > 1 ? START_HOLD_STEPS_NETWORK : START_HOLD_STEPS;
    if (s->stepsSinceStart > limit) {
      PopDisplayMode();
      s->startHold = 0;
    }
  }
  if (LeaveGameRequest && !OwnerHasChild(s)) {
    s->running = 0;
    RacePhase = RP_NONE;
  }
  if (!s->viewedCar) CycleViewedCar(s, 0);
  if (!s->running) {
    RunSessionTeardown(s);
    return;
  }
  if (s->restartReplay) {
    s->restartReplay = 0;
    WatchReplay();
  }
  // A restart on a layout with a start position moved the local player to
  // the spectators: it rejoins as soon as it has no car in the race.
  if (AutoJoinPending && CurrentRace && !CurrentRace->HasLocalPlayer()) JoinRaceNow();
  s->controlSeconds += static_cast<float>(FrameMs) / 1000.0f;
  if (s->freeView && !OwnerHasChild(s)) {
    s->controlSeconds = 0.0f;
    s->freeView = 0;
  }
  if (!ControlsActive(s)) {
    s->controlSeconds = 0.0f;
    if (CfgControlType == 1) SetForceFeedback(0.0f);
  }
  UpdateCursor(s);
  // Other views (mirror, previews) borrow the camera; each frame starts
  // from the default one.
  CurrentView = &DefaultCamera;
  std::memmove(FrameTimes, FrameTimes + 1, sizeof FrameTimes - sizeof FrameTimes[0]);
  FrameTimes[FRAME_TIME_COUNT - 1] = ElapsedMs;
  if (GamePaused && MprPlayback) StepClockOrigin += FrameMs;
  UpdateRaceNetwork();
  UpdateRaceStep();

  SampleLocalControls(s);
  UpdateLookDirection(s);
  if (IsLockStepSession()) RunLockStepLoop(s);
  else RunNormalLoop(s);
  SendOutSimWhenDue(s);
  UpdateForceFeedback(s);
  if (!s->running) return;
  DrawSessionFrame(s);
}
