// The menus a race opens over the screen that owns it, and the track of the
// race setup screen, belong to the screens floor, which plugs their makers
// in at start-up (PlugRaceMenus). With nothing plugged in, no menu opens,
// no options page is shown and no track loads.
#pragma once
#include <cstdint>

struct Screen;

enum InRaceMenuMode : int32_t {
  IM_ESCAPE = 0,  // "Escape Menu", in a live race
  IM_REPLAY = 1,  // "Replay Menu (in-game)", a replay playing in a live session
  IM_LOADED = 2,  // "Replay Menu (loaded)", a replay started from the replay screen
};

struct RaceMenus {
  Screen* (*inRaceMenu)(Screen* owner, int mode) = nullptr;      // mode: InRaceMenuMode
  Screen* (*optionsMenu)(Screen* parent, int nested) = nullptr;
  int32_t (*optionsPageShown)() = nullptr;  // the options page open now, 0 for none
  bool (*optionsPageShowsRace)() = nullptr;  // no options page open, or one that shows what it sets over the race
  int (*loadSelectedTrack)() = nullptr;  // the race setup screen's selected track replaces the world: 1, or 0
};

void PlugRaceMenus(const RaceMenus& menus);

// The plugged-in makers' screens, or null.
Screen* MakeInRaceMenu(Screen* owner, int mode);
Screen* MakeOptionsMenu(Screen* parent, int nested);
int32_t OptionsPageShown();
bool OptionsPageShowsRace();
int LoadLobbyTrack();
