/*
 * Runs the opening sequence as a state machine stepped once per update: pick a replay, load its
 * track, fade a title in and out, play the replay, close. The search leaves its choice in
 * replayName, from which LoadIntroTrack takes the track and StartIntroReplay the replay; stateTime
 * is set back to zero where a timed state begins. A failed track load or replay start does not
 * stop the sequence but shortens it. The globals changed on the way, such as the background colour
 * and the load slice, are put back by CloseIntro, which also creates the next screen.
 */
#include "screens/intro_screen.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "base/config.h"
#include "base/debug_log.h"
#include "base/game_clock.h"
#include "base/language_texts.h"
#include "base/program_mode.h"
#include "base/string_helpers.h"
#include "gfx/engine/engine_device.h"
#include "gfx/text_drawing.h"
#include "net/frame_bundle.h"
#include "net/host_settings.h"
#include "platform/files.h"
#include "platform/window.h"
#include "race/game_session.h"
#include "race/game_state.h"
#include "race/player_choice.h"
#include "race/race_settings.h"
#include "race/session_end.h"
#include "race/session_keys.h"
#include "race/session_update.h"
#include "race/shell_calls.h"
#include "race/spr_replay.h"
#include "screens/first_start.h"
#include "screens/intro_replay_data.h"
#include "screens/main_menu.h"
#include "screens/race_setup.h"
#include "screens/title_overlay.h"
#include "sound/music_stream.h"
#include "sound/radio_channels.h"
#include "ui/button_list.h"
#include "ui/key_state.h"
#include "world/world.h"

namespace {

constexpr int32_t kFadeInFullMs = 9000;   // the title is fully lit after this
constexpr int32_t kEditorSkipIntro = 4;   // "Editor Options": intro and exit screen skipped
constexpr int32_t kLoadSliceMs = 100;
constexpr int32_t kNormalSliceMs = 40;

bool IntroNotWanted() {
  return CommandLineState != CL_NONE || (CfgEditorOptions & kEditorSkipIntro) || InSimRequested;
}

// Without a world this is false, so after a failed open the loading state moves straight on to the
// fade-in.
bool WorldLoading() { return CurrentWorld && CurrentWorld->phase != 0; }

// The fade curve at stateTime / span (16.16), as a grey level.
int FadeGrey(const IntroScreen* intro, int32_t time, int32_t span) {
  if (time < 0) time = 0;
  if (time > span) time = span;
  // t is the time as a 16.16 fraction, and the cubic is worked out by Horner's rule. Halfway, at
  // 4500 of 9000 ms, t is 32768 and the smoothstep gives 32768, which >> 8 makes 128. At the end
  // 65536 >> 8 is 256, hence the clamp to 255.
  const int64_t t = (static_cast<int64_t>(time) << 16) / span;
  int64_t v = (static_cast<int64_t>(intro->fade.a) * t) >> 16;
  v = ((v + intro->fade.b) * t) >> 16;
  v = ((v + intro->fade.c) * t) >> 16;
  v += intro->fade.d;
  v >>= 8;
  return static_cast<int>(v < 0 ? 0 : v > 255 ? 255 : v);
}

void LoadIntroTrack(IntroScreen* intro) {
  if (intro->replayName[0] && ReadSprInfo(intro->replayName, SelectedTrack, &TrackChoice.config,
                                           &TrackChoice.reversed, &TrackChoice.weather)) {
    CopyBounded(PlayerChoice.mapName, SelectedTrack, sizeof PlayerChoice.mapName);
    PlayerChoice.defaultLighting = TrackChoice.weather;
  }
  World* world = new World;
  WriteDebugLog(SelectedTrack);
  // The first two characters of the track name, so "AB1" gives "AB"; an empty name gives an empty
  // code without reading past its terminator.
  const char code[4] = {SelectedTrack[0], SelectedTrack[0] ? SelectedTrack[1] : '\0', 0, 0};
  const int opened = world->Open(SelectedTrack, &intro->head, code, 1, 0, TrackChoice.config,
                                 TrackChoice.reversed, TrackChoice.weather);
  WorldLoadSliceMs = kLoadSliceMs;
  // A child on the screen counts as a failure too, whatever Open returned. The sequence still goes
  // on to the loading state, with no world.
  if (!opened || intro->head.child) {
    delete world;
    CurrentWorld = nullptr;
  } else {
    TrackChoice = {world->config, world->reversed, world->scheme};
    CopyBounded(LoadedTrackName, SelectedTrack, sizeof LoadedTrackName);
  }
  intro->state = INTRO_LOADING;
}

// The search is over: with nothing found the built-in replay is written
// out and taken. False when it cannot be written (the program ends).
bool EndReplaySearch(IntroScreen* intro) {
  if (intro->bestScore == 0) {
    char path[64];
    std::snprintf(path, sizeof path, "data\\spr\\%s.spr", INTRO_BUILT_IN_REPLAY);
    FILE* file = OpenFile(path, "wb");
    if (!file) {
      FatalError(TXT_3a_filecrtp);
      return false;
    }
    const bool written = std::fwrite(IntroReplayData, 1, IntroReplaySize, file) == IntroReplaySize;
    // fclose comes first in the test so that the file is closed even after a short write, and its
    // own result counts because buffered bytes may fail only then.
    if (std::fclose(file) != 0 || !written) {
      FatalError(TXT_3a_filecrtp);
      return false;
    }
    char track[32];
    int config, reversed, weather;
    // If the written file cannot be read back, replayName stays empty: the selected track is
    // loaded and the replay state is passed over.
    if (ReadSprInfo(INTRO_BUILT_IN_REPLAY, track, &config, &reversed, &weather))
      CopyBounded(intro->replayName, INTRO_BUILT_IN_REPLAY, sizeof intro->replayName);
  }
  LoadIntroTrack(intro);
  return true;
}

// One replay of the list a frame. False when the program must end.
bool SearchOneReplay(IntroScreen* intro) {
  char track[32];
  int config, reversed, weather;
  if (intro->scanIndex >= intro->replayFiles.count ||
      !ReadSprInfo(intro->replayFiles.entries[intro->scanIndex].name, track, &config, &reversed, &weather))
    return EndReplaySearch(intro);
  const char* name = intro->replayFiles.entries[intro->scanIndex].name;
  if (std::strlen(name) >= sizeof intro->replayName) {  // a name the intro cannot hold is passed over
    ++intro->scanIndex;
    return true;
  }
  const int score = ScoreIntroReplay(track, weather, PlayerChoice.mapName, PlayerChoice.defaultLighting);
  // Only a better score replaces the choice, so among equals the newest file wins: scores 1, 2, 2
  // keep the second entry.
  if (score > intro->bestScore) {
    intro->bestScore = score;
    CopyBounded(intro->replayName, name, sizeof intro->replayName);
  }
  // 3 is the highest score, so the rest of the list need not be read.
  if (score == 3) {
    LoadIntroTrack(intro);
    return true;
  }
  ++intro->scanIndex;
  return true;
}

void StartIntroReplay(IntroScreen* intro) {
  Screen* screen = &intro->head;
  intro->skip = 0;
  intro->stateTime = 0;
  intro->state = INTRO_REPLAY;
  if (!OpenSpr(screen, intro->replayName, 1) || screen->child) {
    if (screen->child) ReactivateScreen(screen);
    intro->state = INTRO_CLOSING;
    return;
  }
  if (!ReadSprStart(screen) || screen->child) {
    if (screen->child) ReactivateScreen(screen);
    intro->state = INTRO_CLOSING;
    return;
  }
  RacePhase = QualifyMinutes != 0 ? RP_QUALIFY : RP_RACE;
  GameState = GAME_REPLAY;
  StartGameSession(screen, SM_INTRO, 0);
}

void DrawIntroOverlay(IntroScreen* intro) {
  const int grey = IntroTitleGrey(intro);
  // The multiplication copies the grey into red, green and blue: 128 gives 0xFF808080. A negative
  // grey means no title at all.
  if (grey >= 0) DrawTitleOverlay(0xFF000000u | static_cast<uint32_t>(grey) * 0x010101u, TITLE_INTRO);
  if (WorldLoading())
    DrawText(CurrentWorld->progressText, -1.0f, 0.95f, 0.02f, 0.04f, 0xFF969696u, TEXT_NO_CODES, -1);
}

Screen* CloseIntro(IntroScreen* intro) {
  WorldLoadSliceMs = kNormalSliceMs;
  StopMusic();
  LoadRadioChannels("data\\misc\\radio.rad");
  Screen* parent = intro->head.parent;
  Screen* next = CfgRunWelcome && ProgramMode < MODE_NOGFX ? CreateFirstStart(parent) : CreateMainMenu(parent);
  ShowSystemCursor(true);
  CfgBackground = intro->savedBackground;
  delete intro;
  return next;
}

Screen* UpdateIntroScreen(Screen* screen) {
  IntroScreen* intro = reinterpret_cast<IntroScreen*>(screen);
  if (!screen->alive) return CloseIntro(intro);
  const bool loading = WorldLoading();
  // Stepping before the switch lets the loading state see the end of the load in the same update.
  if (loading) CurrentWorld->LoadStep();
  intro->stateTime += FrameMs;
  switch (intro->state) {
    case INTRO_START:
      // Esc or Space came before the first update; an unwanted intro has already left this state
      // in CreateIntroScreen.
      if (intro->skip) {
        LoadIntroTrack(intro);
      } else {
        intro->replayFiles.Scan("data\\spr\\*.spr", 1, INTRO_REPLAY_NAME_SIZE);
        intro->state = INTRO_SEARCHING;
      }
      break;
    case INTRO_SEARCHING:
      if (!SearchOneReplay(intro)) {
        delete intro;
        return nullptr;
      }
      break;
    case INTRO_LOADING:
      if (!WorldLoading()) {
        intro->stateTime = 0;
        intro->state = INTRO_FADE_IN;
        WorldLoadSliceMs = kNormalSliceMs;
        PlayMusic(screen, "entry");
        if (screen->child) ReactivateScreen(screen);
      }
      break;
    case INTRO_FADE_IN:
      // With skip set, this state and the fade-out each last one update, then the closing state
      // runs.
      if (intro->stateTime > INTRO_FADE_IN_MS || (intro->skip && !WorldLoading())) {
        intro->stateTime = 0;
        intro->state = INTRO_FADE_OUT;
      }
      break;
    case INTRO_FADE_OUT:
      if (ProgramMode != MODE_NORMAL) {
        intro->state = INTRO_CLOSING;
      } else if (intro->stateTime > INTRO_FADE_OUT_MS || intro->skip) {
        if (!intro->skip && CurrentWorld && intro->replayName[0]) StartIntroReplay(intro);
        else intro->state = INTRO_CLOSING;
      }
      break;
    case INTRO_REPLAY:
      if (!CurrentSession) {
        intro->state = INTRO_CLOSING;
      } else if (intro->stateTime > INTRO_REPLAY_MS || intro->skip) {
        // The session still gets its UpdateGameSession call below in this update, after it has
        // been marked.
        MarkSessionEnded(CurrentSession);
        intro->state = INTRO_CLOSING;
      }
      break;
    default:
      // The world itself is not deleted here or in CloseIntro; only its layout objects go.
      // CloseScreen ends the screen's life, and the next update goes to CloseIntro.
      if (CurrentWorld) CurrentWorld->ClearLayoutObjects();
      CloseScreen(screen);
      break;
  }
  if (CurrentSession) {
    UpdateGameSession(CurrentSession);
  } else if (!NoRender) {
    SetDeviceViewport(0, 0, 0, 0);
    DrawIntroOverlay(intro);
  }
  return screen;
}

void IntroScreenInput(Screen* screen, int32_t type, void* data) {
  if (CurrentSession) {  // the intro replay takes the keys and the mouse
    HandleSessionKey(CurrentSession, type, data);
    return;
  }
  IntroScreen* intro = reinterpret_cast<IntroScreen*>(screen);
  if (type == INPUT_KEY) {
    const int32_t key = *static_cast<int32_t*>(data);
    if (key == 27 || key == ' ') intro->skip = 1;
  } else if (type == INPUT_MOUSE) {
    MouseState* mouse = static_cast<MouseState*>(data);
    if (mouse->leftDown || mouse->rightDown || mouse->press) HandleButtonMouse(screen, mouse);
  }
}

}  // namespace

int ScoreIntroReplay(const char* trackName, int weather, const char* lastTrack, int lastWeather) {
  if (strcasecmp(trackName, lastTrack) != 0) return 1;
  // 0 is never returned: EndReplaySearch reads a best score of 0 as no replay found.
  return weather == lastWeather ? 3 : 2;
}

int IntroTitleGrey(const IntroScreen* intro) {
  switch (intro->state) {
    case INTRO_LOADING:
      return intro->skip ? 255 : -1;
    case INTRO_FADE_IN:
      if (CommandLineState != CL_NONE) return -1;
      if (intro->skip || intro->stateTime >= kFadeInFullMs) return 255;
      return FadeGrey(intro, intro->stateTime, kFadeInFullMs);
    case INTRO_FADE_OUT:
      if (CommandLineState != CL_NONE) return -1;
      if (intro->stateTime >= INTRO_FADE_OUT_MS) return 0;
      // The same curve run backwards: 750 ms into the fade-out 2250 of 3000 are left, and the grey
      // is 216.
      return FadeGrey(intro, INTRO_FADE_OUT_MS - intro->stateTime, INTRO_FADE_OUT_MS);
    default:
      return -1;
  }
}

Screen* CreateIntroScreen(Screen* parent) {
  IntroScreen* intro = new (std::nothrow) IntroScreen{};
  if (!intro) return nullptr;
  InitScreen(&intro->head, parent, UpdateIntroScreen, IntroScreenInput);
  SetActiveScreen(&intro->head);
  // A track that is already selected stands; otherwise the last one raced is taken with its light
  // scheme.
  if (!SelectedTrack[0]) {
    CopyBounded(SelectedTrack, PlayerChoice.mapName, sizeof SelectedTrack);
    TrackChoice.weather = PlayerChoice.defaultLighting;
  }
  // The game protocol starts for play on this machine alone, with no race
  // running: the frame loop then paces the intro and the menus after it at
  // the menu frame time.
  ResetFrameBundles();
  // Saved before it is set to black, as CloseIntro restores this value.
  intro->savedBackground = CfgBackground;
  SetColour(&CfgBackground, 0, 0, 0);
  intro->fade.SetHermite(0, 65536, 0, 0);
  // The load starts here, so the start and search states never run, replayName stays empty and no
  // replay is played.
  if (IntroNotWanted()) {
    intro->skip = 1;
    LoadIntroTrack(intro);
  }
  ShowSystemCursor(false);
  if (!CfgStartWindowed) CentreWindowCursor();
  return &intro->head;
}
