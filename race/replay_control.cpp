/*
 * Ends, saves and restarts replays for the running session. Single-player recordings (SPR) are
 * closed before they are named, and playing one back goes through RestartSprPlayback. Multiplayer
 * recordings (MPR) are ended and saved without being played.
 */
#include "race/replay_control.h"

#include "base/config.h"
#include "base/language_texts.h"
#include "ui/message_dialog.h"
#include "ui/message_list.h"
#include "ui/screen.h"
#include "race/network_calls.h"
#include "race/frame_stream.h"
#include "race/game_session.h"
#include "race/game_state.h"
#include "race/mpr_recording.h"
#include "race/race.h"
#include "race/replay_recording.h"
#include "race/session_end.h"
#include "race/spr_replay.h"

namespace {

const Colour kLightYellow = {255, 255, 160, 0};
const Colour kLightRed = {250, 140, 120, 0};

constexpr int kAutoSaveSteps = 3000;  // 30 s

}  // namespace

void StopSprRecording() {
  if (SprRecording) CloseSpr();
}

void HandleSprEnd() {
  GameSession* s = CurrentSession;
  if (!s) return;
  // With InSim in control of a replay screen the session ends; otherwise only a flag is set, and
  // the restart is not done within this call.
  if (IsInSimControlling() && s->replayScreenMode) EndCurrentSession();
  else s->restartReplay = 1;
}

void HaltReplay() {
  if (CurrentSession) CurrentSession->replayHalted = 1;
}

Screen* RestartSprPlayback() {
  GameSession* s = CurrentSession;
  if (!s) return nullptr;
  StartRace(s, 1, 0, 0);
  Screen* owner = s->owner;
  Screen* former = owner ? owner->child : nullptr;
  // The owner's child is detached for the moment, so that a child found after the calls below must
  // be a screen they opened.
  if (owner) owner->child = nullptr;
  Screen* opened = nullptr;
  if (OpenSpr(owner, SprLastReplayName, 0) && !(owner && owner->child)) {
    // Replay state is entered only when the file opened, its start was read and neither step
    // opened a screen.
    if (ReadSprStart(owner) && !(owner && owner->child)) GameState = GAME_REPLAY;
  }
  if (owner) {
    opened = owner->child;
    // With no new screen, the former child is put back; otherwise the new one stays and is
    // returned.
    if (!opened) owner->child = former;
  }
  return opened;
}

void WatchReplay() {
  GameSession* s = CurrentSession;
  if (!s || InMultiplayer) return;
  if (s->replayPlaying) {
    CloseSpr();
    AddMessage(TXT_3a_rplrstrt, &kLightYellow, MESSAGE_LOCAL);
    // Set only around this restart and cleared straight after, so other restarts are not affected.
    s->keepViewMode = 1;
    RestartSprPlayback();
    s->keepViewMode = 0;
    return;
  }
  if (!SprRecording) {
    AddMessage(TXT_3a_rplnorec, &kLightRed, MESSAGE_LOCAL);
    return;
  }
  CloseSpr();
  if (BuildSprSaveName()) RestartSprPlayback();
}

void AutoSaveReplay(GameSession* session) {
  if (!session) return;
  if (InMultiplayer) {
    // Taken before the recording is ended, because the test below asks whether one was running.
    const bool recorded = MprRecording != 0;
    EndMprRecording();
    const Race* race = CurrentRace;
    // Both the race clock and the steps since the start must reach 3000, so a run of 2999 steps is
    // not kept.
    if (recorded && race && race->raceClock >= kAutoSaveSteps && session->stepsSinceStart >= kAutoSaveSteps &&
        CfgMPRAutoSave == 2)
      BuildMprSaveName();
    return;
  }
  const bool recorded = SprRecording != 0;
  CloseSpr();
  const Race* race = CurrentRace;
  // A replay being played is not saved again, nor is one saved while the owner has a child screen
  // open.
  if (recorded && race && race->raceClock >= kAutoSaveSteps && session->stepsSinceStart >= kAutoSaveSteps &&
      CfgSPRAutoSave == 2 && !session->replayPlaying && !(session->owner && session->owner->child))
    BuildSprSaveName();
}

void SaveSprReplayAs(GameSession* session, const char* name) {
  if (!session) return;
  if (!name || !name[0]) {
    ShowMessage(session->owner, TXT_3a_savenonm);
    return;
  }
  CloseSpr();
  // The recording is closed before the rename, and playback starts only if the rename succeeds.
  if (RenameTempSpr(name)) RestartSprPlayback();
}

void SaveMprReplayAs(GameSession* session, const char* name) {
  if (!session) return;
  if (!MprRecording) {
    ShowMessage(session->owner, TXT_3a_rplnorec);
    return;
  }
  if (!name || !name[0]) {
    ShowMessage(session->owner, TXT_3a_savenonm);
    return;
  }
  EndMprRecording();
  SaveMpr(name);
}

void RequestLapDataName() {
  if (CurrentSession) CurrentSession->askLapDataName = 1;
}
