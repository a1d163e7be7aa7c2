// The race setup screen's track selection, race start, AI names and the
// step of its own frames.
#include <strings.h>

#include <cstdio>
#include <cstring>

#include "base/config.h"
#include "base/language_texts.h"
#include "base/string_helpers.h"
#include "net/multiplayer_state.h"
#include "race/game_state.h"
#include "race/race.h"
#include "race/race_settings.h"
#include "net/frame_bundle.h"
#include "net/network_upkeep.h"
#include "race/game_session.h"
#include "screens/race_setup.h"
#include "screens/race_setup_local.h"
#include "world/ai_names.h"
#include "world/track_table.h"
#include "world/world.h"

namespace {

// Case is ignored, so "Bob" and "BOB" count as the same name. Without a race no name is taken.
bool NameInRace(const char* name) {
  if (!CurrentRace) return false;
  for (int i = 0; i < CurrentRace->playerCount && i < RACE_MAX_PLAYERS; ++i)
    if (strcasecmp(CurrentRace->slots[i].info.name, name) == 0) return true;
  return false;
}

bool IsLocalSlot(const PlayerSlot& slot) { return slot.info.kind == PK_LOCAL || slot.info.kind == PK_AI_LOCAL; }

// A refusal goes to the screen on top (the track selection while it is
// open), so that the box does not take an open child's place.
Screen* MessageScreen() {
  // Walks down to the innermost open child; null when the setup screen does not exist.
  Screen* screen = RaceSetupScreenPtr ? &RaceSetupScreenPtr->head : nullptr;
  while (screen && screen->child) screen = screen->child;
  return screen;
}

}  // namespace

int CanLoadTrack(const char* name) { return CanOpenTrack(name, MessageScreen()); }

// Returns 1 when the selected track was opened, 0 when the selection was refused or the opening
// failed. After a refusal the old world is still there; after a failed opening it is already
// deleted, which is why ApplyTrackSelection looks at CurrentWorld and not at this result.
int LoadSelectedTrack() {
  // The track is tried before anything is given up, so that one which
  // cannot be opened leaves the loaded world, its grid and its drivers.
  if (!CanLoadTrack(SelectedTrack)) {
    CopyBounded(SelectedTrack, LoadedTrackName, sizeof SelectedTrack);
    // The choice goes back to what the idle world really shows, so that name and options match
    // again. With no world, or one in another phase, TrackChoice keeps its values.
    if (CurrentWorld && CurrentWorld->phase == 0)
      TrackChoice = {CurrentWorld->config, CurrentWorld->reversed, CurrentWorld->scheme};
    return 0;
  }
  CopyBounded(LoadedTrackName, SelectedTrack, sizeof LoadedTrackName);
  if (CurrentRace) CopyBounded(CurrentRace->trackName, SelectedTrack, sizeof CurrentRace->trackName);
  delete CurrentWorld;
  CurrentWorld = nullptr;
  World* world = new World;
  // The first two characters of the name, zero-terminated. The second is read only when the first
  // is not the terminator, so an empty name gives an empty code.
  char code[4] = {SelectedTrack[0], SelectedTrack[0] ? SelectedTrack[1] : '\0', 0, 0};
  if (!world->Open(SelectedTrack, MessageScreen(), code, 1, 0, TrackChoice.config, TrackChoice.reversed,
                   TrackChoice.weather)) {
    delete world;
    return 0;
  }
  return 1;
}

// Another track name means a full load. With the same name only the configuration, direction and
// weather that differ are switched in the world already loaded.
void ApplyTrackSelection() {
  if (strcasecmp(SelectedTrack, LoadedTrackName) != 0) {
    LoadSelectedTrack();
    if (!CurrentWorld) TrackSelectionValid = 0;
    return;
  }
  World* world = CurrentWorld;
  if (!world || world->phase != 0) return;
  // Configurations count from 1: with three of them, a choice of 0 becomes 1 and a choice of 5
  // becomes 3.
  int config = TrackChoice.config <= 0 ? 1 : TrackChoice.config > world->configCount ? world->configCount
                                                                                       : TrackChoice.config;
  // A world with configCount 0 turns a choice of 2 into 0 above; this lifts it to 1 again.
  if (config < 1) config = 1;
  int reversed = TrackChoice.reversed ? 1 : 0;
  int weather = TrackChoice.weather < 0 ? 0 : TrackChoice.weather;
  // Weather counts from 0: with two schemes a choice of 4 becomes 1, and with none it becomes 0.
  if (weather > world->schemeCount - 1) weather = world->schemeCount > 0 ? world->schemeCount - 1 : 0;
  if (config != world->config || reversed != world->reversed || weather != world->scheme) {
    if (config != world->config || reversed != world->reversed) world->SelectConfig(config, reversed);
    if (weather != world->scheme) {
      // Another light scheme frees every mesh and material: the preview
      // car gives its own up first and is built again under the new light.
      if (RaceSetupScreenPtr) RaceSetupScreenPtr->previewDirty = 1;
      FreePreviewCar();
      world->SelectLightScheme(weather);
    }
  }
  // Reads back what the world now holds, so a choice that was out of range does not stay in
  // TrackChoice.
  TrackChoice = {world->config, world->reversed, world->scheme};
}

bool IsQualifyingPossible() {
  const World* world = CurrentWorld;
  return RaceLaps != 0 && world && world->currentPath && (world->currentPath->flags & PATH_CLOSED);
}

// Returns the index of the first slot whose computer is not ready, for the caller to name. -1
// means nobody is being waited for: the race was started, or there is no race or no world to start
// it in.
int TryStartRace() {
  Race* race = CurrentRace;
  if (!race) return -1;
  for (int i = 0; i < race->playerCount; ++i)
    if (race->slots[i].info.connection >= MAX_CLIENTS || !ClientInfo[race->slots[i].info.connection].ready) return i;
  if (!CurrentWorld) {
    RacePhase = RP_RACE;
    return -1;
  }
  // A qualifying session only when one is asked for (minutes above 0).
  RacePhase = IsQualifyingPossible() && QualifyMinutes > 0 ? RP_QUALIFY : RP_RACE;
  race->aiSkill = static_cast<uint8_t>(CfgSkillLevel);
  race->qualifyMinutes = static_cast<uint8_t>(QualifyMinutes);
  race->laps = static_cast<uint8_t>(RaceLaps);
  race->wind = static_cast<uint8_t>(WindLevel);
  race->hotLapMode = static_cast<uint8_t>(HotLapMode);
  CopyBounded(race->trackName, LoadedTrackName, sizeof race->trackName);
  // The grid selection is dropped, so the preview falls back to the local options when it is next
  // updated.
  race->selectTimer = 0;
  race->selectedPlayer = -1;
  Screen* owner = nullptr;
  if (RaceSetupScreenPtr) {
    RaceSetupScreenPtr->previewDirty = 1;
    FreePreviewCar();
    owner = &RaceSetupScreenPtr->head;
  }
  StartGameSession(owner, SM_LIVE, 0);
  GameState = GAME_RACE;
  ClearReadyFlags();  // every computer's ready flag is cleared at the start
  return -1;
}

// On success AiNameIndex rests on the free name and is not moved on, so a second call gives the
// same name until a slot carries it. 0 means a full circle found every name in use.
int PickFreeAiName() {
  if (AiNameIndex < 0 || AiNameIndex >= AI_NAME_COUNT) AiNameIndex = 0;
  for (int tried = 0; tried < AI_NAME_COUNT; ++tried) {
    if (!NameInRace(AiNames[AiNameIndex].name)) return 1;
    AiNameIndex = (AiNameIndex + 1) % AI_NAME_COUNT;
  }
  return 0;
}

void StepLobbyFrames() {
  UpdateNetwork();
  UpdateStepTarget();
  // At most one bundle is sent per call, while every bundle that is ready is processed below as
  // long as the game stays idle.
  if (LastBundleFrame < StepTarget) SendFrameBundle();
  while (GameState == GAME_IDLE && AreBundlesReady()) ProcessFrameBundles();
  Race* race = CurrentRace;
  if (!race) return;
  for (int i = 0; i < race->playerCount; ++i) {
    PlayerSlot& slot = race->slots[i];
    // Only this computer's humans and AI drivers that have no car code yet and are not marked as
    // sent.
    if (!IsLocalSlot(slot) || slot.carChoice.carCode[0] || slot.carSent) continue;
    slot.SendCar(FindAiNameIndex(slot.info.name));
  }
}

void FormatTrackLine(char* out, int size) {
  World* world = CurrentWorld;
  if (!world) {
    CopyBounded(out, TXT_3a_notr_brk, size);
    return;
  }
  // snprintf returns the length the text would need, not what it wrote. With size 16 and a name of
  // 20 characters n is 20, and append then adds nothing instead of writing past the buffer.
  int n = std::snprintf(out, static_cast<size_t>(size), "%s", LoadedTrackName);
  auto append = [&](const char* format, const char* text) {
    if (n >= 0 && n < size) n += std::snprintf(out + n, static_cast<size_t>(size - n), format, text);
  };
  if (world->configCount >= 2) append(", %s", world->GetConfigName());
  if (world->reversed) append(" [%s]", TXT_3a_reversed);
  if (world->schemeCount >= 2 && world->GetLightScheme()) append(" (%s)", world->GetLightScheme()->name);
}

void UpdateRaceSetupTexts(RaceSetupScreen* rs) {
  if (QualifyMinutes == 0)
    CopyBounded(rs->qualifyText, TXT_3a_noqualif, sizeof rs->qualifyText);
  else if (QualifyMinutes == 1)
    CopyBounded(rs->qualifyText, TXT_3a_qual1min, sizeof rs->qualifyText);
  else
    std::snprintf(rs->qualifyText, sizeof rs->qualifyText, TXT_3a_qualxmin, QualifyMinutes);
  if (RaceLaps == 0)
    CopyBounded(rs->lapsText, TXT_3a_practice, sizeof rs->lapsText);
  else if (RaceLaps == 1)
    CopyBounded(rs->lapsText, TXT_3a_race1lap, sizeof rs->lapsText);
  else
    std::snprintf(rs->lapsText, sizeof rs->lapsText, TXT_3a_racexlap, RaceLaps);
  // Any level other than 0 and 1 reads as high wind.
  const char* wind = WindLevel == 0 ? TXT_3a_no_windt : WindLevel == 1 ? TXT_3a_low_wind : TXT_3a_highwind;
  CopyBounded(rs->windText, wind, sizeof rs->windText);
  FormatTrackLine(rs->trackText, sizeof rs->trackText);
}
