/*
 * Creates, updates and closes the race setup screen and prepares the Race it works on. Creation
 * keeps a multiplayer race that already exists, else builds one from the saved set-up or the
 * defaults, then copies its settings and applies the track. An update deals with closing first,
 * then steps the lobby and the world's loading, and gives the frame to a session or child before
 * it builds its own rows. Closing deletes both race and screen, so neither may be used afterwards.
 */
#include "screens/race_setup.h"

#include <cstring>
#include <new>

#include "base/game_clock.h"
#include "base/sim_random.h"
#include "race/player_choice.h"
#include "base/string_helpers.h"
#include "net/multiplayer_state.h"
#include "race/game_session.h"
#include "race/game_setup_file.h"
#include "race/game_state.h"
#include "race/race.h"
#include "race/race_settings.h"
#include "net/frame_bundle.h"
#include "net/join_request.h"
#include "net/track_change_request.h"
#include "race/session_update.h"
#include "screens/race_setup_local.h"
#include "vehicle/car_models.h"
#include "world/wind.h"
#include "world/world.h"

RaceSetupScreen* RaceSetupScreenPtr = nullptr;
char LoadedTrackName[32];
int32_t TrackSelectionValid = 0;
int32_t AiNameIndex = 0;
int32_t DefaultWeather = 0;
int32_t HotLapMode = 0;

namespace {

bool ChosenCarAllowed() { return FindCarCode(PlayerChoice.selectedCar) >= 0; }

// The settings shown and stepped by the screen follow the race.
void TakeSettingsFromRace(const Race* race) {
  QualifyMinutes = race->qualifyMinutes;
  RaceLaps = race->laps;
  WindLevel = race->wind;
}

// The grid is emptied before the join request goes out, so nobody from an earlier set-up stays
// beside the player.
void ClearForHotLapping(Race* race) {
  race->FreePlayerSlots();
  race->playerCount = 0;
  if (ChosenCarAllowed()) SendJoinRequest();
  race->qualifyMinutes = race->laps = race->wind = 0;
}

void ApplyDefaults(Race* race) {
  if (ChosenCarAllowed()) SendJoinRequest();
  // With both names equal, the ApplyTrackSelection that follows creation finds no other track to
  // load.
  CopyBounded(SelectedTrack, LoadedTrackName, sizeof SelectedTrack);
  CopyBounded(race->trackName, LoadedTrackName, sizeof race->trackName);
  TrackChoice.config = 1;
  TrackChoice.weather = DefaultWeather;
  TrackChoice.reversed = 0;
  TrackSelectionValid = 1;
}

// The offline part of the creation: a new race, and the last set-up when a
// world is loaded.
void PrepareOfflineRace(RaceSetupScreen* rs) {
  ResetFrameBundles();
  ClearReadyFlags();
  RaceStartRequested = 0;
  std::memcpy(ClientInfo[0].nameAndPlate, PlayerChoice.playerName, sizeof ClientInfo[0].nameAndPlate);
  delete CurrentRace;
  Race* race = CurrentRace = new Race;
  World* world = CurrentWorld;
  if (!world) {
    ApplyDefaults(race);
    return;
  }
  if (TrackChoice.config <= 0) TrackChoice.config = 1;
  // With 3 configurations a stored 5 becomes 3; a world that has none still gets 1.
  if (TrackChoice.config > world->configCount) TrackChoice.config = world->configCount > 0 ? world->configCount : 1;
  TrackChoice.reversed = TrackChoice.reversed ? 1 : 0;
  if (!LoadGameSetup(race, GAME_SETUP_PATH, &rs->head)) {
    if (rs->head.child) ReactivateScreen(&rs->head);  // the refusal is silent here
    if (!HotLapMode) {
      race->laps = 3;
      ApplyDefaults(race);
    } else {
      ClearForHotLapping(race);
      TrackChoice = {1, 0, DefaultWeather};
    }
    return;
  }
  // The car stored with the local player's slot becomes the player's chosen car.
  for (int i = 0; i < race->playerCount; ++i)
    if (race->slots[i].info.kind == PK_LOCAL)
      CopyBounded(PlayerChoice.selectedCar, race->slots[i].carChoice.carCode, sizeof PlayerChoice.selectedCar);
  race->weather = world->scheme;
  RaceStartRequested = 1;
  TrackChoice = {race->config, race->reversed, race->weather};
  TrackSelectionValid = 1;
  // Only the grid, laps, qualifying and wind are cleared; the track choice read from the file
  // stays.
  if (HotLapMode) ClearForHotLapping(race);
}

// The screen closes: the set-up is kept and the race deleted.
void CloseRaceSetup(RaceSetupScreen* rs) {
  DefaultWeather = TrackChoice.weather;
  HotLapMode = 0;
  RaceSetupScreenPtr = nullptr;
  FreePreviewCar();
  if (Race* race = CurrentRace) {
    World* world = CurrentWorld;
    // Taken from the world as it stands now, not from TrackChoice, and set before the save so that
    // the file holds them.
    race->config = world ? world->config : 0;
    race->reversed = world ? world->reversed : 0;
    race->weather = world ? world->scheme : 0;
    race->hotLapMode = 0;
    if (!rs->noSaveOnClose) SaveGameSetup(race, GAME_SETUP_PATH, rs->head.parent);
    delete race;
    CurrentRace = nullptr;
  }
  InMultiplayer = 0;
  delete rs;
}

}  // namespace

Screen* CreateRaceSetupScreen(Screen* parent) {
  RaceSetupScreen* rs = new (std::nothrow) RaceSetupScreen{};
  if (!rs) return nullptr;
  InitScreen(&rs->head, parent, UpdateRaceSetup, RaceSetupInput);
  SetActiveScreen(&rs->head);
  RaceSetupScreenPtr = rs;
  rs->cameraAngleA = 0xE000;
  rs->cameraAngleB = 50062;
  WindSeed = NextSimRandom();
  rs->multiplayer = InMultiplayer;
  // Also covers a multiplayer start without a race: CurrentRace must not be null for
  // TakeSettingsFromRace below.
  if (!rs->multiplayer || !CurrentRace) PrepareOfflineRace(rs);
  TakeSettingsFromRace(CurrentRace);
  rs->previewDirty = 1;
  ApplyTrackSelection();
  UpdateRaceSetupTexts(rs);
  return &rs->head;
}

Screen* UpdateRaceSetup(Screen* screen) {
  RaceSetupScreen* rs = reinterpret_cast<RaceSetupScreen*>(screen);
  World* world = CurrentWorld;
  // A leave request waits until no session runs, no child is open and the world is not loading.
  // The value 1 is used up here, other values stay set.
  if (!CurrentSession && LeaveGameRequest && !screen->child && !(world && world->IsLoading())) {
    if (LeaveGameRequest == 1) LeaveGameRequest = 0;
    CloseScreen(screen);
  }
  // CloseRaceSetup deletes the screen, so it returns at once with null and touches nothing more.
  if (!screen->alive) {
    CloseRaceSetup(rs);
    return nullptr;
  }
  Race* race = CurrentRace;
  if (GameState != GAME_RACE && GameState != GAME_REPLAY && !LeaveGameRequest && RacePhase == RP_NONE)
    StepLobbyFrames();

  // World loading goes on under a child (the track selection shows it).
  world = CurrentWorld;
  if (world && world->phase != 0) world->LoadStep();
  UpdateTrackChange();

  if (CurrentSession) UpdateGameSession(CurrentSession);
  if (CurrentSession || screen->child) {
    UpdateChildScreen(screen);
    if (!screen->child) rs->dialogOpen = 0;
    return screen;
  }
  // Counts down the time set by SelectSlotClicked. When it runs out on a slot that is not a local
  // player's, the preview car is chosen again.
  if (race && race->selectTimer > 0) {
    race->selectTimer -= FrameMs;
    if (race->selectTimer <= 0) {
      race->selectTimer = 0;
      int s = race->selectedPlayer;
      if (!(s >= 0 && s < race->playerCount && race->slots[s].info.kind == PK_LOCAL)) rs->previewDirty = 1;
    }
  }
  // The grid may have shrunk since the selection: with 3 players left, index 3 becomes -1.
  if (race && race->selectedPlayer >= race->playerCount) race->selectedPlayer = -1;
  UpdateRaceSetupTexts(rs);
  UpdateRacePreview(rs);
  AddRaceSetupButtons(rs);
  DrawRacePreview(rs);
  return screen;
}

bool IsRaceSetupOnTop() {
  return RaceSetupScreenPtr && !RaceSetupScreenPtr->head.child && !CurrentSession && GameState != GAME_RACE &&
         GameState != GAME_REPLAY;
}

void ReloadRaceSetupCar() {
  if (RaceSetupScreenPtr) RaceSetupScreenPtr->previewDirty = 1;
}
