// HandleSessionKey: the keys of a running race or replay.
#include "race/free_view.h"
#include "race/session_keys.h"

#include <cstdio>

#include "ui/button_list.h"
#include "ui/chat_entry.h"
#include "base/program_mode.h"
#include "base/config.h"
#include "input/control_bindings.h"
#include "base/language.h"
#include "ui/message_dialog.h"
#include "ui/message_history.h"
#include "ui/message_list.h"
#include "ui/modal_dialogs.h"
#include "sound/music_stream.h"
#include "ui/screen.h"
#include "sound/sound_output.h"
#include "sound/sound_samples.h"
#include "ui/key_state.h"
#include "gfx/palette.h"
#include "gfx/scene_choices.h"
#include "gfx/special_textures.h"
#include "race/game_packets.h"
#include "race/frame_stream.h"
#include "race/game_session.h"
#include "race/game_state.h"
#include "race/network_calls.h"
#include "race/race.h"
#include "race/replay_recording.h"
#include "race/session_end.h"
#include "race/session_update.h"
#include "race/shell_calls.h"
#include "gfx/scene/view_mode_apply.h"
#include "race/replay_control.h"
#include "race/spr_replay.h"
#include "race/time_rate.h"
#include "race/votes.h"
#include "race/race_menus.h"
#include "vehicle/car.h"
#include "world/world.h"

int32_t ShowForces = 0;
int32_t BlockNotice = 0;

namespace {

constexpr int32_t KEY_ESC = 27;
constexpr int SIGNAL_SAMPLE = 13;  // the short signal of a key that does nothing

const Colour* MessageColour() { return &Palette[18]; }

void Signal() { StartSound(SIGNAL_SAMPLE, 0.5f, 0.5f); }

void OpenChat(GameSession* s, const char* initial) {
  // Child screens need a parent, so without an owner screen the key does nothing.
  if (s->owner) OpenChildScreen(s->owner, EnterChatMessage(s->owner, initial));
}

void Leave(GameSession* s) {
  RacePhase = RP_NONE;
  s->running = 0;
}

// "Mirror Mode" to the next of off, real and virtual; the mirror cleared to
// the view's fog colour (opaque black without a world).
void CycleMirrorMode() {
  CfgMirrorMode = (CfgMirrorMode + 1) % 3;
  const char* names[3] = {TXT_3a_mirr_off, TXT_3a_mirr_rea, TXT_3a_mirr_vir};
  AddMessagePair(TXT_3a_mirrorcl, names[CfgMirrorMode], MessageColour());
  uint32_t colour = 0xFF000000u;
  // The light scheme is read only from a world that has finished loading; until then the mirror is
  // cleared to opaque black.
  if (CurrentWorld && !CurrentWorld->IsLoading() && CurrentWorld->GetLightScheme()) {
    const Colour fog = CurrentWorld->GetLightScheme()->fogColour;
    // The opaque alpha is already in the top byte, so the channels are only added below it: fog
    // 16, 32, 48 gives 0xFF102030.
    colour |= uint32_t{fog.r} << 16 | uint32_t{fog.g} << 8 | fog.b;
  }
  ClearMirrorTexture(colour);
}

void CycleShowNames() {
  // Outside the normal program mode the third choice is left out. A stored 2 still comes back into
  // range there: (2 + 1) % 2 = 1.
  CfgShowNames = (CfgShowNames + 1) % (ProgramMode == MODE_NORMAL ? 3 : 2);
  const char* names[3] = {TXT_3a_namesoff, TXT_3a_namescon, TXT_3a_namesovr};
  AddMessage(names[CfgShowNames], MessageColour(), MESSAGE_LOCAL);
}

void ToggleSound() {
  if (SoundOff) StartSoundOutput();
  else StopSoundOutput();
  char line[64];
  // SoundOff is read again after the start or stop, so the line reports the state those calls left
  // behind.
  std::snprintf(line, sizeof line, TXT_3a_shfnsoun, SoundOff ? TXT_3a_off_butt : TXT_3a_on_buttn);
  AddMessage(line, MessageColour(), MESSAGE_LOCAL);
}

// In a multiplayer replay the flag is flipped on this machine alone. Otherwise the pause travels
// as a race command, so that it takes effect with the frame that carries it. In a lock-step
// session the key does nothing.
void Pause() {
  if (MprPlayback) {
    GamePaused = !GamePaused;
    FreeViewPauseChanged();
  } else if (!IsLockStepSession()) {
    SendRaceCommand(RACE_COMMAND_PAUSE);
  }
}

void ChangeViewMode(GameSession* s) {
  // Adding 4 modulo 5 steps one mode back without a negative operand: mode 3 gives 2 and mode 0
  // wraps to 4.
  const int mode = ShiftHeld ? (ViewMode + 4) % 5 : (ViewMode + 1) % 5;
  ApplyViewMode(s, mode);
}

void ChangeForceStrength(float delta) {
  // The change is held within 0 and CfgFFMax, so a strength of 3 lowered by 5 becomes 0, and the
  // message shows the clamped value.
  float v = CfgFFStrength + delta;
  if (v < 0.0f) v = 0.0f;
  if (v > CfgFFMax) v = CfgFFMax;
  CfgFFStrength = v;
  AddMessageFloat(TXT_3a_forcepct, CfgFFStrength, MessageColour());
}

void ToggleBlockNotice() {
  char line[32];
  // The text is chosen from the state before the flip: with BlockNotice 0 the block text goes out
  // and the flag becomes 1. The two character codes change places between the texts.
  if (BlockNotice) std::snprintf(line, sizeof line, TXT_3a_unblockn, 0x9C, 0x9D);
  else std::snprintf(line, sizeof line, TXT_3a_blocknot, 0x9D, 0x9C);
  BlockNotice = !BlockNotice;
  SendTypedLine(line);
}

bool GuestWithoutPlayer() {
  // A missing race counts as having no local player, so the vote keys answer such a guest with a
  // message instead of sending a vote.
  return InMultiplayer && !ServerSide && !(CurrentRace && CurrentRace->HasLocalPlayer());
}

// The results of the name entries of the replays.
void SaveSprReplayNamed(Screen*, const char* name, int) { SaveSprReplayAs(CurrentSession, name); }
void SaveMprReplayNamed(Screen*, const char* name, int) { SaveMprReplayAs(CurrentSession, name); }

void SaveRecordedReplay(GameSession* s) {
  if (InMultiplayer && MprRecording && s->owner) {
    // The callback is given no session, so it saves whatever CurrentSession is when it is called,
    // not the session passed in here.
    AskText(s->owner, SaveMprReplayNamed, TXT_3a_savemprn, 28, 0, nullptr, 0, 1);
    return;
  }
  if (!InMultiplayer && SprRecording && s->owner) {
    AskText(s->owner, SaveSprReplayNamed, TXT_3a_savesprn, 28, 0, nullptr, 0, 1);
    return;
  }
  // Also reached while a recording runs but the session has no owner screen to ask on; then
  // nothing is reported.
  if (InMultiplayer ? !MprRecording : !SprRecording) AddSystemMessage(TXT_3a_rplnorec);
}

void ToPits(GameSession* s) {
  if (s->replayPlaying) {
    if (s->owner) OpenChildScreen(s->owner, ShowMessage(s->owner, TXT_3a_nosetrpl));
    return;
  }
  // The refusal during a connection applies only when a local player is in the race; without one
  // the packet is still queued.
  if (IsPlayerConnecting() && CurrentRace && CurrentRace->HasLocalPlayer()) {
    char line[96];
    std::snprintf(line, sizeof line, TXT_3a_cantplcn, TXT_3a_enterpit);
    AddSystemMessage(line);
    return;
  }
  // Comes after both refusals, so a refused request leaves the single-player replay as it was.
  CloseSpr();
  const uint8_t packet[4] = {PKT_PIT, 0, 0, 0};
  AddRacePacket(packet, 4);
}

void ToggleAutoShift(GameSession* s) {
  if (!s->localCar || s->replayPlaying) return;
  char line[64];
  // The driving option is only read here. The change itself is requested through the pulse control
  // below, so the message has to name the opposite of the present state.
  const int automatic = (s->localCar->drivingOptions & DRIVE_AUTO_SHIFT) != 0;
  std::snprintf(line, sizeof line, TXT_3a_shfgauto, automatic ? TXT_3a_off_butt : TXT_3a_on_buttn);
  AddMessage(line, MessageColour(), MESSAGE_LOCAL);
  s->pulseControls.item[CC_AUTO_SHIFT] = 1;
}

void OpenInRaceMenu(GameSession* s, int mode) {
  if (s->owner) OpenChildScreen(s->owner, MakeInRaceMenu(s->owner, mode));
}

// One press undoes one thing, the first that applies: a pending automatic join, then on the host a
// vote outcome, then a kick vote. The menu opens only when none of these took the key, so
// reordering the tests changes what a single press cancels.
void Escape(GameSession* s) {
  if (AutoJoinPending) {
    AutoJoinPending = 0;
    AddSystemMessage(TXT_3a_cnclajoi);
    return;
  }
  if (InMultiplayer && ServerSide && VoteOutcome) {
    SendRaceCommand(RACE_COMMAND_CANCEL_VOTE);
    return;
  }
  if (InMultiplayer && ServerSide && CancelKickVote()) return;
  OpenInRaceMenu(s, s->replayPlaying ? IM_REPLAY : IM_ESCAPE);
}

// Lets RaceKeys give driving controls priority over its own unshifted keys.
bool BoundToControl(int32_t key) {
  for (int i = 0; i < CONTROL_COUNT; ++i)
    if (Bindings.key[i] == key) return true;
  return false;
}

// Intro and multiplayer replay playback.
void IntroKeys(GameSession* s, int32_t key) {
  // Space leaves the intro but not a multiplayer replay, although both come through here.
  if (key == KEY_ESC || (key == ' ' && s->introMode)) Leave(s);
  else if (key == '/') OpenChat(s, "/");
  else if (key == 'T') OpenChat(s, nullptr);
  else if (key == 'X' && ShiftHeld) EndCurrentSession();
}

// A session started from the replay screen.
void ReplayScreenKeys(GameSession* s, int32_t key) {
  if (key == KEY_ESC) OpenInRaceMenu(s, IM_LOADED);
  else if (key == '/') OpenChat(s, "/");
  else if (key == 'T') OpenChat(s, nullptr);
  else if (key == 'X' && ShiftHeld) EndCurrentSession();
}

// A live race or a single-player replay.
void RaceKeys(GameSession* s, int32_t key) {
  // A bound key belongs to the driving unless Shift is held: with T bound, T alone opens no chat
  // but Shift+T still does, because shifted keys without a case of their own fall through to the
  // second switch. Keys that HandleSessionKey takes itself never reach this test.
  if (!ShiftHeld && BoundToControl(key)) return;
  if (ShiftHeld) {
    switch (key) {
      case 'C':
        AddMessage(TXT_3a_reinctrl, MessageColour(), MESSAGE_LOCAL);
        RestartGameControllers();
        return;
      case 'G': ToggleAutoShift(s); return;
      case 'H':
        CfgHornType = (CfgHornType + 1) % 5;
        AddMessageInt(TXT_3a_horntype, CfgHornType + 1, MessageColour());
        return;
      case 'K': StopMusic(); return;
      case 'O':
        if (s->owner) OpenChildScreen(s->owner, MakeOptionsMenu(s->owner, 0));
        return;
      case 'Q':
      case 'R':
        if (GuestWithoutPlayer()) AddSystemMessage(TXT_3a_novotelp);
        else if (key == 'R') SendVoteRestart();
        else SendVoteQualify();
        return;
      case 'S': ToPits(s); return;
      case 'W':
        RestartSoundOutput();
        AddMessage(TXT_3a_reinsoun, MessageColour(), MESSAGE_LOCAL);
        FreeSoundSamples();
        LoadSoundSamples();
        return;
      case 'X':
        // The pause command is a toggle, so it may be sent only while the game is paused;
        // otherwise it would stop a running race.
        if (GamePaused) SendRaceCommand(RACE_COMMAND_PAUSE);
        if (GuestWithoutPlayer()) AddSystemMessage(TXT_3a_novotelp);
        else SendVoteEndRace();
        return;
      default: break;
    }
  }
  switch (key) {
    case KEY_ESC: Escape(s); return;
    case ',': ChangeForceStrength(-5.0f); return;
    case '.': ChangeForceStrength(5.0f); return;
    case '-': ToggleBlockNotice(); return;
    case '/': OpenChat(s, "/"); return;
    // The indicator keys leave a request of 1 to 4 in the session's pulse controls and do not
    // touch the car directly.
    case '0': s->pulseControls.item[CC_INDICATORS] = 1; return;
    case '7': s->pulseControls.item[CC_INDICATORS] = 2; return;
    case '8': s->pulseControls.item[CC_INDICATORS] = 3; return;
    case '9': s->pulseControls.item[CC_INDICATORS] = 4; return;
    case '2': SaveRecordedReplay(s); return;
    case 'T':
      if (CtrlHeld) return;  // positions are asked of the host once that request exists
      if (!s->replayPlaying && !MprPlayback) OpenChat(s, nullptr);
      return;
    case KEY_HOME:
      if (s->localCar) SetViewedCar(s, s->localCar);
      return;
    default: Signal(); return;
  }
}

void GeneralKeys(GameSession* s, int32_t key) {
  // The order decides when several modes are set: the intro and multiplayer playback win over the
  // replay screen, and the race keys get what remains.
  if (s->introMode || MprPlayback) IntroKeys(s, key);
  else if (s->replayScreenMode) ReplayScreenKeys(s, key);
  else RaceKeys(s, key);
}

void MouseEvent(GameSession* s, MouseState* mouse) {
  if (HandleButtonMouse(s->owner, mouse)) return;
  // The mask keeps the two lowest button bits, so a press that carries both of them does not
  // recentre the cursor.
  if ((mouse->press & 3) == 2 && CfgSteerLook > 1) CentreWindowCursor();
}

}  // namespace

void SendRaceCommand(int32_t action) {
  // The command is only queued. Callers must not expect GamePaused or the time rate to have
  // changed on return.
  const uint8_t packet[4] = {PKT_PLAYER_ACTION, static_cast<uint8_t>(action), 0, 0};
  AddRacePacket(packet, 4);
}

// Works in two stages. The switch takes the keys that act alike in every mode and returns; a case
// that breaks instead hands the key on to GeneralKeys, where its meaning depends on the mode. A
// new key added here therefore hides any use of it further down, including a binding to a driving
// control.
void HandleSessionKey(GameSession* s, int32_t type, void* data) {
  if (!s || !data) return;
  if (type == INPUT_MOUSE) {
    MouseEvent(s, static_cast<MouseState*>(data));
    return;
  }
  if (type != INPUT_KEY) return;
  int32_t key = *static_cast<int32_t*>(data);
  // Folds letters to upper case so that one case label serves both: 'a' (97) becomes 'A' (65).
  if (key >= 'a' && key <= 'z') key -= 'a' - 'A';
  switch (key) {
    case '\t': CycleViewedCar(s, ShiftHeld); return;
    case '1':
      // In a multiplayer game the key agrees to the running kick or ban vote.
      if (!InMultiplayer) WatchReplay();
      else if (!MprPlayback) CastKickVote();
      return;
    case 'F':
      if (ShiftHeld) HudVisible = !HudVisible;
      else ShowForces = !ShowForces;
      return;
    case 'H':
      // With Shift the key goes on to RaceKeys, where it changes the horn type.
      if (ShiftHeld) break;
      ShowHistory = !ShowHistory;
      return;
    case 'M':
      if (!ShiftHeld) break;
      CycleMirrorMode();
      return;
    case 'N':
      if (ShiftHeld) ToggleSound();
      else CycleShowNames();
      return;
    case 'P':
      if (ShiftHeld) break;
      // Ctrl+P is swallowed: it neither pauses nor reaches the later handlers.
      if (!CtrlHeld) Pause();
      return;
    case 'U':
      if (!ShiftHeld || s->introMode) break;
      EnterFreeView();
      return;
    case 'V': ChangeViewMode(s); return;
    case KEY_F1: SetInCarView(s); return;
    case KEY_F2:
      // Multiplayer playback changes its own time directly, and a single-player session goes
      // through the command bundle. In a live multiplayer game the key is taken without effect.
      if (MprPlayback) SlowTime();
      else if (!InMultiplayer) SendRaceCommand(RACE_COMMAND_SLOWER);
      return;
    case KEY_F3:
      if (MprPlayback) SpeedUpTime();
      else if (!InMultiplayer) SendRaceCommand(RACE_COMMAND_FASTER);
      return;
    default: break;
  }
  GeneralKeys(s, key);
}
