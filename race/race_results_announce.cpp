// Finish messages, sounds and the credits of the local player.
#include <cstdio>
#include <cstring>

#include "base/language_texts.h"
#include "ui/message_list.h"
#include "sound/sound_samples.h"
#include "race/network_calls.h"
#include "race/credits.h"
#include "race/game_state.h"
#include "race/race.h"
#include "race/race_results.h"
#include "vehicle/car.h"
#include "vehicle/car_models.h"
#include "world/layout_checkpoints.h"
#include "world/world.h"

namespace {

constexpr int SOUND_FINISH = 12;
constexpr int SOUND_WIN = 15;
constexpr int SOUND_PLACE = 16;
// Compared with the zero-based index from FindTrackResults, so 3 means the fourth row.
constexpr int FOURTH_TRACK = 3;

const Colour kLightOrange = {255, 210, 160, 0};
const Colour kLightYellow = {255, 255, 160, 0};
const Colour kLightGreen = {160, 255, 160, 0};

// The name of the slot, terminated.
void SlotName(const PlayerSlot* slot, char out[PLAYER_NAME_FIELD + 1]) {
  // The name field is copied by length and ended here, because in the slot the plate may follow
  // the name with no zero between them.
  std::memcpy(out, slot->info.name, PLAYER_NAME_FIELD);
  out[PLAYER_NAME_FIELD] = 0;
}

// The announced entry at index place goes to the master server on a host
// of a listed game: only for a built-in car on a track whose results are
// reported (the fourth track only above configuration 2), never for an
// autocross run.
void ReportResultToMaster(const Race& race, const RaceResult& entry, const PlayerSlot& slot, int place) {
  if (!IsHostReportingToMaster() || LayoutCheckpoints.autocrossStart) return;
  int track = -1;
  const TrackResultsEntry* row = FindTrackResults(race.trackName, &track);
  // The row's own flag decides, except that configurations 3 and up of the fourth track are
  // reported even when the flag is clear.
  if (!row || !(row->reportsResults || (track == FOURTH_TRACK && race.config > 2))) return;
  char code[CAR_CHOICE_CODE_SIZE + 1];
  std::memcpy(code, entry.carName, CAR_CHOICE_CODE_SIZE);
  code[CAR_CHOICE_CODE_SIZE] = 0;
  const int car = FindCarCode(code);
  // A negative index means the code is not one of the built-in cars, so there is no car number to
  // report.
  if (car < 0) return;
  const int client = slot.info.connection;
  const bool human = slot.info.kind == PK_LOCAL || slot.info.kind == PK_REMOTE;
  MasterResultReport report = {};
  // An entry of another kind, such as an AI driver, is still sent through its slot's connection
  // but carries user id 0.
  report.userId = human ? MasterUserIdOf(client) : 0;
  report.track = static_cast<uint8_t>(track);
  // The report counts configurations from 0 and places from 1, the reverse of the race:
  // configuration 1 goes out as 0, and table index 0 as place 1.
  report.config = static_cast<uint8_t>(race.config - 1);
  report.reversed = static_cast<uint8_t>(race.reversed);
  report.car = static_cast<uint8_t>(car);
  report.place = static_cast<uint8_t>(place + 1);
  report.players = static_cast<uint8_t>(race.playerCount);
  report.laps = race.laps;
  report.raceTime = entry.totalTime;
  ReportToMaster(client, report);
}

}  // namespace

int32_t AwardFinishCredits(int place) {
  Race* race = CurrentRace;
  World* world = CurrentWorld;
  if (!race || !world || GameState != GAME_RACE || MprPlayback) return 0;
  int track = -1;
  if (!FindTrackResults(race->trackName, &track)) return 0;
  int32_t credits;
  // The fourth track above configuration 1 counts the whole field and passes 1 as the last
  // argument; the other cases count drivers below and pass 0.
  if (track == FOURTH_TRACK && race->config > 1) {
    credits = FinishCredits(place, race->playerCount, race->playerCount, race->aiSkill, race->laps, 1);
  } else {
    int counted = 0;
    for (int i = 0; i < race->playerCount && i < RACE_MAX_PLAYERS; ++i) {
      uint8_t kind = race->slots[i].info.kind;
      // Once the layout holds objects, AI drivers no longer count. With 8 players of whom 3 are
      // AI, an empty layout gives 8 and one with objects gives 5.
      if (world->layoutObjectCount == 0 || kind == PK_LOCAL || kind == PK_REMOTE) ++counted;
    }
    credits = FinishCredits(place, counted, race->playerCount, race->aiSkill, race->laps, 0);
  }
  if (credits <= 0) return 0;
  // The message shows the total that comes back from here, which already includes this award; the
  // total is saved before the message appears.
  int32_t total = AddCredits(credits);
  SaveCredits();
  char text[128];
  if (credits == 1)
    std::snprintf(text, sizeof text, TXT_3a_onecrttx, total);
  else
    std::snprintf(text, sizeof text, TXT_3a_xcrdsttx, credits, total);
  AddMessage(text, &kLightGreen, -1);
  return credits;
}

void ShowFinishMessage(PlayerSlot* slot, int place) {
  Race* race = CurrentRace;
  if (!race || !slot) return;
  char name[PLAYER_NAME_FIELD + 1];
  SlotName(slot, name);
  char text[128];
  // This is tested before the place, so a lone driver gets the plain finish text even at place 0,
  // and GridFromQualifying is left as it was.
  bool alone = race->playerCount == 1;
  if (alone) {
    std::snprintf(text, sizeof text, TXT_3a_x_finish, name);
    AddMessage(text, &kLightOrange, -1);
  } else if (place > 0) {
    std::snprintf(text, sizeof text, TXT_3a_x_finplc, name, FormatOrdinal(place + 1));
    AddMessage(text, &kLightOrange, -1);
  } else {
    std::snprintf(text, sizeof text, TXT_3a_x_wonrac, name);
    AddMessage(text, &kLightYellow, -1);
    GridFromQualifying = 0;  // the next start order no longer follows qualifying
  }
  StartSound(SOUND_FINISH, 0.5f, 0.5f);
  // Finishers of other kinds get only the common sound; the second sound and the credits belong to
  // the local player. A lone local driver hears the place sound, not the win sound.
  if (slot->info.kind == PK_LOCAL) {
    StartSound(place == 0 && !alone ? SOUND_WIN : SOUND_PLACE, 0.5f, 0.5f);
    AwardFinishCredits(place);
  }
  if (Car* car = slot->car) {
    // Makes the same three-way choice as the message above. ComposeFinish later shows this text on
    // the centred line for as long as the finished car is viewed.
    const char* status = alone ? TXT_3a_cpfinish : place > 0 ? FormatOrdinal(place + 1) : TXT_3a_cpwinner;
    std::snprintf(car->finishText, sizeof car->finishText, "%s", status);
  }
}

void AnnounceNewResults() {
  Race* race = CurrentRace;
  if (!race) return;
  // Cleared before the walk; from here on the announced mark of each entry is what prevents a
  // repeat.
  race->newResults = 0;
  for (int i = 0; i < race->resultCount && i < RACE_MAX_PLAYERS; ++i) {
    RaceResult& entry = race->results[i];
    if (entry.announced) continue;
    // Marked before the name lookup, so an entry without a matching slot gives its error message
    // once instead of on each later call.
    entry.announced = 1;
    char name[PLAYER_NAME_FIELD + 1];
    std::memcpy(name, entry.playerName, PLAYER_NAME_FIELD);
    name[PLAYER_NAME_FIELD] = 0;
    PlayerSlot* slot = race->FindPlayerByName(name);
    // Sent before the slot is tested, so InSim also hears of a finisher whose name matches no
    // slot.
    if (IsInSimTrackingRace()) NotifyInSimResult(race, i);
    if (!slot) {
      AddErrorMessage(TXT_3a_unknwfin);
      continue;
    }
    ShowFinishMessage(slot, i);
    ReportResultToMaster(*race, entry, *slot, i);
  }
}
