// The teardown of a session whose `running` became 0.
#include <cstdio>

#include "base/config.h"
#include "base/debug_log.h"
#include "base/game_clock.h"
#include "input/game_controllers.h"
#include "input/head_tracking.h"
#include "base/language.h"
#include "ui/message_list.h"
#include "sound/music_stream.h"
#include "gfx/display_mode_push.h"
#include "gfx/display_mode_stack.h"
#include "gfx/scene_choices.h"
#include "race/network_calls.h"
#include "platform/window.h"
#include "race/game_session.h"
#include "race/game_state.h"
#include "race/layout_start.h"
#include "race/mpr_recording.h"
#include "race/player_cars.h"
#include "race/race.h"
#include "race/race_texts.h"
#include "race/replay_recording.h"
#include "race/replay_control.h"
#include "race/spr_replay.h"
#include "race/viewed_car.h"
#include "vehicle/active_set.h"
#include "world/light_map_texture.h"
#include "world/world.h"

void RunSessionTeardown(GameSession* session) {
  if (!session) return;
  // The kind of the session is named before an intro or replay race goes.
  char ended[96];
  std::snprintf(ended, sizeof ended, TXT_3a_thexhase, GetSessionTypeName());
  SessionNoViewedCar = 0;
  HudVisible = 1;
  if (SprRecording || MprRecording) AutoSaveReplay(session);
  CloseSpr();  // the recording's tail, or the reader of a replay that played
  EndMprRecording();  // the same for a multiplayer replay
  FreeLightMapTexture();
  CreateFlatLightMapTexture();
  TimeScale = 1.0f;
  if (session->introMode || session->replayScreenMode) {
    GamePaused = 0;
    // The race of an intro or replay session goes with it.
    if (CurrentRace) {
      CurrentRace->FreePlayerSlots();
      delete CurrentRace;
      CurrentRace = nullptr;
    }
    GameState = GAME_IDLE;
  }
  SaveAiKnowledge();
  if (!session->introMode) {
    StopMusic();
    if (session->cursorHidden) {
      ShowSystemCursor(true);
      session->cursorHidden = 0;
    }
  }
  CurrentSession = nullptr;
  ViewedCar = nullptr;
  if (CurrentRace) CurrentRace->FreePlayerSlots();

  if (ViewMode >= 3) PopDisplayModeUnderOverlay();  // the in-car view's mode
  PopDisplayModeUnderOverlay();
  if (session->startHold) PopDisplayMode();
  if (DisplayModeStack[DisplayModeDepth] == 1) AddSystemMessage(ended);
  if (CfgControlType == 1) SetForceFeedback(0.0f);
  if (CurrentWorld) {
    CurrentWorld->ClearCrowds();
    CurrentWorld->FreePhysicsBodies();
  }
  session->physics.Clear();
  ActiveSet::ClearCurrent();
  ForgetLayoutMarkers();
  CloseOutSim();
  NotifyInSimEvent(IRE_SESSION_END, CurrentRace, -1, 0);
  if (HeadTrackerState == 0 && StopHeadTracking() != 0) {
    WriteDebugLog("TrackIR : could not stop");
    UnloadHeadTracker();
  }
  delete session;
}
