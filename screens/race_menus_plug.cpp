/*
 * Fills two tables of function pointers with screen functions and hands them over, so that race
 * and network code reach menus, track loading and race start through the tables. Small adapters
 * cover what has no fitting function of its own, such as reading a global or testing a pointer.
 */
#include "screens/race_menus_plug.h"

#include "screens/garage.h"

#include "net/lobby_calls.h"
#include "race/race_menus.h"
#include "screens/in_race_menu.h"
#include "screens/options_menu.h"
#include "screens/race_setup.h"

namespace {

int32_t OpenPage() { return OpenOptionsPage; }

bool PageShowsRace() { return OpenOptionsPage == 0 || OpenOptionsPage == OPTIONS_DISPLAY; }

bool LobbyExists() { return RaceSetupScreenPtr != nullptr; }

// Drops the slot number TryStartRace returns, so a caller through the table cannot tell a refusal
// from a start.
void StartRaceWhenReady() { TryStartRace(); }

}  // namespace

void PlugScreensIntoRace() {
  RaceMenus menus;
  menus.inRaceMenu = CreateInRaceMenu;
  menus.optionsMenu = CreateOptionsMenu;
  menus.optionsPageShown = OpenPage;
  menus.optionsPageShowsRace = PageShowsRace;
  menus.loadSelectedTrack = LoadSelectedTrack;
  PlugRaceMenus(menus);
}

void PlugLobbyIntoNetwork() {
  LobbyCalls calls;
  calls.open = LobbyExists;
  calls.tryStartRace = StartRaceWhenReady;
  calls.openGarage = OpenGarageFromRaceSetup;
  calls.applyTrackSelection = ApplyTrackSelection;
  calls.garageJoined = CloseGarageAfterJoin;
  calls.garageJoinRefused = ClearGarageJoinWait;
  calls.canLoadTrack = CanLoadTrack;
  PlugLobbyCalls(calls);
}
