#include "screens/intro_screen.h"

#include <cstdint>
#include <new>

#include "ui/button_list.h"
#include "base/game_clock.h"
#include "base/language_texts.h"
#include "race/player_choice.h"
#include "race/shell_calls.h"
#include "sound/music_stream.h"
#include "ui/screen.h"
#include "base/string_helpers.h"
#include "gfx/palette.h"
#include "net/frame_bundle.h"
#include "race/game_session.h"
#include "race/session_keys.h"
#include "race/race_settings.h"
#include "screens/main_menu.h"
#include "screens/race_setup.h"
#include "world/world.h"

namespace {

// Game milliseconds the title stays once the track has loaded: the fade-in
// and the fade-out.
constexpr int32_t TITLE_TIME_MS = 14000 + 3000;

struct IntroScreen {
  Screen head;
  int32_t stateTime;  // game milliseconds since the track finished loading
  int32_t skip;       // Esc, Space or Enter: hand over as soon as possible
  int32_t quit;       // the program ends instead of handing over
  int32_t music;      // the "entry" piece was started once the track loaded
};

// Opens the selected track; the world and its load steps belong to the
// screens that follow.
void LoadIntroTrack(IntroScreen* intro) {
  World* world = new World;
  char code[4] = {SelectedTrack[0], SelectedTrack[0] ? SelectedTrack[1] : '\0', 0, 0};
  if (!world->Open(SelectedTrack, nullptr, code, 1, 0, TrackChoice.config, TrackChoice.reversed,
                   TrackChoice.weather)) {
    delete world;
    return;
  }
  WorldLoadSliceMs = 100;
  TrackChoice = {world->config, world->reversed, world->scheme};
  CopyBounded(LoadedTrackName, SelectedTrack, sizeof LoadedTrackName);
  (void)intro;
}

void QuitClicked(Screen* owner, int32_t, intptr_t) {
  reinterpret_cast<IntroScreen*>(owner)->quit = 1;
  CloseScreen(owner);
}

void AddIntroButtons(Screen* screen) {
  AddButton(nullptr, -0.8f, -0.45f, 0.8f, -0.25f, 0, TXT_3a_introtit, -1, 0, BUTTON_CENTRED_TEXT, &Palette[7],
            nullptr);
  AddButton(nullptr, -0.8f, -0.2f, 0.8f, -0.12f, 0, TXT_3a_introsub, -1, 0, BUTTON_CENTRED_TEXT, &Palette[18],
            nullptr);
  AddButton(screen, -0.15f, 0.3f, 0.15f, 0.42f, 0, TXT_3a_quit_btn, 0, 0, BUTTON_CLICK, &Palette[19], QuitClicked);
}

void IntroInput(Screen* screen, int32_t type, void* data) {
  if (CurrentSession) {  // the intro replay takes the keys and the mouse
    HandleSessionKey(CurrentSession, type, data);
    return;
  }
  IntroScreen* intro = reinterpret_cast<IntroScreen*>(screen);
  if (type == INPUT_KEY) {
    int32_t key = *static_cast<int32_t*>(data);
    if (key == 27 || key == ' ' || key == 13) {
      intro->skip = 1;
      return;
    }
    if (key == 'q' || key == 'Q' || key == 'x' || key == 'X') intro->quit = 1;
  }
  HandleDefaultKeys(screen, type, data);
}

Screen* UpdateIntro(Screen* screen) {
  IntroScreen* intro = reinterpret_cast<IntroScreen*>(screen);
  World* world = CurrentWorld;
  bool loading = world && world->phase != 0;
  if (loading) world->LoadStep();
  UpdateChildScreen(screen);
  if (screen->alive && !loading && !intro->music) {
    // The track is in: the title music starts as a radio piece, so the
    // radio may follow it.
    intro->music = 1;
    WorldLoadSliceMs = 40;
    PlayMusic(screen, "entry");
  }
  if (screen->alive && !loading && !screen->child) {
    intro->stateTime += FrameMs;
    if (intro->skip || intro->stateTime >= TITLE_TIME_MS) CloseScreen(screen);
  }
  if (!screen->alive) {
    WorldLoadSliceMs = 40;
    Screen* parent = screen->parent;
    bool quit = intro->quit;
    delete intro;
    return quit ? nullptr : CreateMainMenu(parent);
  }
  if (!screen->child) AddIntroButtons(screen);
  return screen;
}

}  // namespace

Screen* CreateIntroScreen(Screen* parent) {
  IntroScreen* intro = new (std::nothrow) IntroScreen{};
  if (!intro) return nullptr;
  InitScreen(&intro->head, parent, UpdateIntro, IntroInput);
  // The game protocol starts for play on this machine alone, with no race
  // running: the frame loop then paces the intro and the menus after it at
  // the menu frame time.
  ResetFrameBundles();
  if (!SelectedTrack[0]) {
    CopyBounded(SelectedTrack, PlayerChoice.mapName, sizeof SelectedTrack);
    TrackChoice.weather = PlayerChoice.defaultLighting;
  }
  LoadIntroTrack(intro);
  CentreWindowCursor();
  return SetActiveScreen(&intro->head);
}
