/*
 * Forwards each request to a plugged-in function and gives a fixed answer while that function is
 * null.
 */
#include "race/race_menus.h"

namespace {

RaceMenus Plugged;

}  // namespace

void PlugRaceMenus(const RaceMenus& menus) { Plugged = menus; }

Screen* MakeInRaceMenu(Screen* owner, int mode) { return Plugged.inRaceMenu ? Plugged.inRaceMenu(owner, mode) : nullptr; }

Screen* MakeOptionsMenu(Screen* parent, int nested) {
  return Plugged.optionsMenu ? Plugged.optionsMenu(parent, nested) : nullptr;
}

int32_t OptionsPageShown() { return Plugged.optionsPageShown ? Plugged.optionsPageShown() : 0; }

// Unlike the other defaults this one is true: without an options page nothing hides the race.
bool OptionsPageShowsRace() { return !Plugged.optionsPageShowsRace || Plugged.optionsPageShowsRace(); }

int LoadLobbyTrack() { return Plugged.loadSelectedTrack ? Plugged.loadSelectedTrack() : 0; }
