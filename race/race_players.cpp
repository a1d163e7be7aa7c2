// Adding, updating, removing and finding the players of the race.
#include <strings.h>

#include <cstring>

#include "base/crc32.h"
#include "base/language_texts.h"
#include "ui/message_list.h"
#include "base/string_helpers.h"
#include "race/frame_stream.h"
#include "race/network_calls.h"
#include "race/lap_data_file.h"
#include "race/race.h"
#include "race/race_car_link.h"
#include "race/race_world_reader.h"
#include "world/layout_checkpoints.h"
#include "vehicle/car.h"
#include "vehicle/car_step_hooks.h"
#include "world/ai_driver.h"

namespace {

constexpr int MAX_SLOTS_PER_CONNECTION = 3;
constexpr int32_t SELECT_TIME = 4000;  // ms

// Both bounds count: playerCount marks the slots in use, RACE_MAX_PLAYERS the end of the array.
bool InRange(const Race& race, int i) { return i >= 0 && i < race.playerCount && i < RACE_MAX_PLAYERS; }

// A player of another computer is driven from there.
void ConvertForeignKind(PlayerInfo* info) {
  if (info->connection == OwnConnectionIndex()) return;
  if (info->kind == PK_AI_LOCAL) info->kind = PK_AI_REMOTE;
  if (info->kind == PK_LOCAL) info->kind = PK_REMOTE;
}

// A name may fill its field without a closing zero, so both are compared as terminated copies.
// Each argument must have PLAYER_NAME_FIELD readable bytes, however short its text is.
bool SameName(const char* a, const char* b) {
  char x[PLAYER_NAME_FIELD + 1], y[PLAYER_NAME_FIELD + 1];
  std::memcpy(x, a, PLAYER_NAME_FIELD);
  std::memcpy(y, b, PLAYER_NAME_FIELD);
  x[PLAYER_NAME_FIELD] = y[PLAYER_NAME_FIELD] = 0;
  return strcasecmp(x, y) == 0;
}

bool IsAi(uint8_t kind) { return kind == PK_AI_LOCAL || kind == PK_AI_REMOTE; }

}  // namespace

void PlayerSlot::Free() {
  // A lap being written is closed with its header complete.
  FinishLapDataFile(car);
  delete car;
  car = nullptr;
  delete ai;
  ai = nullptr;
}

void PlayerSlot::ResetForStart() {
  recordedControls.Reset();
  positionPending = 0;
  positionStep = 0;
}

void StepAiDrivers() {
  Race* race = CurrentRace;
  if (!race) return;
  for (int i = 0; i < race->playerCount && i < RACE_MAX_PLAYERS; ++i)
    if (race->slots[i].ai) race->slots[i].ai->Update(0.01f);
}

uint32_t PlayerSlot::ComputeCheck(uint32_t seed) const {
  // The extra byte ends a name that fills all its bytes.
  char name[PLAYER_NAME_SIZE + 1];
  std::memcpy(name, info.name, PLAYER_NAME_SIZE);
  name[PLAYER_NAME_SIZE] = 0;
  uint32_t crc = AddCrcString(seed, name);
  crc = AddCrcByte(crc, info.connection);
  crc = AddCrcShort(crc, info.flags);
  crc = AddCrcByte(crc, info.model);
  crc = AddCrcByte(crc, info.id);
  crc = AddCrcByte(crc, info.startIndex);
  // Laid out by hand as 228 bytes: car code from 0, colour name from 32, eight colours of 4 bytes
  // from 48, setup from 80. Starting from zeros gives bytes that no copy fills a fixed value, so
  // equal choices give equal checks.
  uint8_t choice[CAR_CHOICE_SIZE] = {};
  std::memcpy(choice, carChoice.carCode, CAR_CHOICE_CODE_SIZE);
  uint8_t* colours = choice + 32;
  std::memcpy(colours, carChoice.colours.name, COLOUR_CONFIG_NAME_SIZE);
  for (int i = 0; i < 8; ++i) {
    // Entries 0 to 3 come from first and 4 to 7 from second; i = 5 reads second[1] and lands at
    // byte 32 + 16 + 20 = 68.
    const Colour& c = i < 4 ? carChoice.colours.first[i] : carChoice.colours.second[i - 4];
    uint8_t* p = colours + 16 + 4 * i;
    p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.flags;
  }
  // CarSetup is a packed little-endian record of plain numbers (no pointers).
  static_assert(sizeof(CarSetup) == CAR_CHOICE_SIZE - 80);
  std::memcpy(choice + 80, &carChoice.setup, sizeof(CarSetup));
  return AddCrcBytes(crc, choice, CAR_CHOICE_SIZE);
}

PlayerSlot* Race::AddPlayer(const PlayerInfo& info) {
  if (playerCount < 0 || playerCount >= RACE_MAX_PLAYERS) return nullptr;
  if (InMultiplayer) {
    int own = 0;
    for (int i = 0; i < playerCount; ++i)
      if (slots[i].info.connection == info.connection) ++own;
    if (own >= MAX_SLOTS_PER_CONNECTION) {
      if (info.connection == OwnConnectionIndex()) AddErrorMessage(TXT_3a_max3locl);
      return nullptr;
    }
  }
  int index = playerCount;
  PlayerSlot* slot = &slots[index];
  // Clears the pointers without freeing anything, so the slot after the last player must own no
  // car or driver. RemovePlayer leaves its vacated slot that way.
  std::memset(static_cast<void*>(slot), 0, sizeof *slot);
  slot->info = info;
  ++playerCount;
  if (info.connection == OwnConnectionIndex())
    selectedPlayer = index;
  else
    ConvertForeignKind(&slot->info);
  // Sent last, when the count and the converted kind are already in place.
  NotifyInSimEvent(IRE_NEW_PLAYER, this, index, 0);
  return slot;
}

namespace {

// A car that leaves the track loses the hot lap being checked.
void LoseCheckedHotLap(Car*) {
  // Does nothing unless ResetForStart armed the check.
  if (CurrentRace && CurrentRace->hotLapCheck) CurrentRace->InvalidateHotLap(HOT_LAP_REASON_GROUND);
}

}  // namespace

// Connects both routes by which a hot lap is lost: leaving the track through the handler, walls
// and knocked objects through the race link.
void PlugRaceIntoCars() {
  CarLeftTrackHandler = LoseCheckedHotLap;
  PlugRaceAnswersIntoCars();
}

void Race::UpdatePlayer(const PlayerInfo& info) {
  // Id 0 means no id here; looking it up would match any slot whose id is also 0.
  int known = info.id ? FindPlayerIndexById(info.id) : -1;
  if (known >= 0) {
    // Only the player record is replaced; the slot keeps its car, driver and car choice.
    slots[known].info = info;
    ConvertForeignKind(&slots[known].info);
    return;
  }
  if (playerCount >= MaxRacePlayers || playerCount >= RACE_MAX_PLAYERS) return;
  for (int i = 0; i < playerCount; ++i) {
    const PlayerInfo& other = slots[i].info;
    if (other.connection != info.connection) continue;
    // Tests the kind as received, since AddPlayer converts it to a remote kind only later.
    if (info.kind == PK_LOCAL && !IsAi(other.kind)) return;
    if (IsAi(info.kind) && IsAi(other.kind) && SameName(other.name, info.name)) return;
  }
  // AddPlayer can still refuse, for instance a fourth slot of one connection; the highlight timer
  // restarts only for a player really added.
  if (AddPlayer(info)) selectTimer = SELECT_TIME;
}

void Race::RemovePlayer(int i) {
  if (!InRange(*this, i)) return;
  // The report is built while the slot still holds its player.
  if (IsInSimTrackingRace()) NotifyInSimPlayerLeave(this, i, playerCount - 1);
  // The id must be read before the shift below overwrites this slot.
  if (ServerSide && slots[i].info.id) RecycleRaceUniqueId(slots[i].info.id, 1);
  slots[i].Free();
  // Slots are copied whole, pointers included, so slot i had to be freed first or its car would be
  // lost. With four players and i = 1, slot 2 goes to 1 and slot 3 to 2.
  for (int j = i; j + 1 < playerCount; ++j) slots[j] = slots[j + 1];
  --playerCount;
  // The old last slot still holds the pointers just copied down; clearing it leaves each car with
  // one owner.
  std::memset(static_cast<void*>(&slots[playerCount]), 0, sizeof slots[playerCount]);
  RelinkCars();
  // Removing slot 1 while 3 is selected gives 2, the same player. If the selected player leaves,
  // the index stays and names the one who moved in, or the new last slot.
  if (selectedPlayer > i) --selectedPlayer;
  if (playerCount == 0) {
    ClearReadyToStart();
    selectedPlayer = 0;
  } else if (selectedPlayer >= playerCount) {
    selectedPlayer = playerCount - 1;
  }
  if (playerCount > 0 && slots[selectedPlayer].info.kind != PK_LOCAL) selectTimer = SELECT_TIME;
}

int Race::FreePlayerSlots() {
  for (int i = 0; i < playerCount && i < RACE_MAX_PLAYERS; ++i) slots[i].Free();
  return playerCount;
}

void Race::ResetForStart(int keepResults) {
  // Covers all 16 slots, not just those in use.
  for (PlayerSlot& slot : slots) slot.ResetForStart();
  hotLapCheck = hotLapCurrent = hotLapNext = 0;
  newResults = 0;
  raceOrderCount = 0;
  if (hotLapMode && !InMultiplayer && playerCount == 1 && slots[0].info.kind == PK_LOCAL) {
    hotLapCheck = 1;
    // Marks only the next lap; the lap in progress stays unchecked until the lap line is reached.
    SetNextHotLapValid(1);
  }
  // An autocross layout with a start keeps its best runs from start to start.
  if (!keepResults && !LayoutCheckpoints.autocrossStart) ClearResults();
}

void Race::ResetLocalIndex() {
  selectTimer = 0;
  selectedPlayer = -1;
  // Runs to the end without a break, so the last local player wins, whereas FindLocalPlayerIndex
  // returns the first.
  for (int i = 0; i < playerCount && i < RACE_MAX_PLAYERS; ++i)
    if (slots[i].info.kind == PK_LOCAL) selectedPlayer = i;
}

// A car points at the colours inside its slot. After RemovePlayer moves slots, the old pointer
// would show another player's colours or a cleared slot's.
void Race::RelinkCars() {
  for (int i = 0; i < playerCount && i < RACE_MAX_PLAYERS; ++i) {
    Car* car = slots[i].car;
    if (!car) continue;
    car->colours = &slots[i].carChoice.colours;
  }
}

void Race::ReleaseCarModels() {
  for (int i = 0; i < playerCount && i < RACE_MAX_PLAYERS; ++i) {
    Car* car = slots[i].car;
    if (!car) continue;
    car->ReportDistance(&slots[i]);
    car->FreeModelData();
  }
}

void Race::ClearHotLapTimes() {
  hotLapDone = 0;
  hotLapSplitCount = 0;
  std::memset(hotLapSplits, 0, sizeof hotLapSplits);
}

int Race::FindLocalPlayerIndex() {
  for (int i = 0; i < playerCount && i < RACE_MAX_PLAYERS; ++i)
    if (slots[i].info.kind == PK_LOCAL) return i;
  return -1;
}

bool Race::HasLocalPlayer() { return FindLocalPlayerIndex() >= 0; }

bool Race::HasOwnConnectionPlayer() {
  for (int i = 0; i < playerCount && i < RACE_MAX_PLAYERS; ++i)
    if (slots[i].info.connection == OwnConnectionIndex()) return true;
  return false;
}

int Race::FindPlayerIndexById(int id) {
  for (int i = 0; i < playerCount && i < RACE_MAX_PLAYERS; ++i)
    if (slots[i].info.id == id) return i;
  return -1;
}

PlayerSlot* Race::FindPlayerById(int id) {
  int i = FindPlayerIndexById(id);
  return i < 0 ? nullptr : &slots[i];
}

uint32_t ComputeRaceCheck() {
  Race* race = CurrentRace;
  if (!race) return 0;
  // Starting from the clock makes equal positions at different steps give different checks.
  uint32_t crc = static_cast<uint32_t>(race->raceClock);
  for (int i = 0; i < race->playerCount && i < RACE_MAX_PLAYERS; ++i) {
    const Car* car = race->slots[i].car;
    if (!car) continue;
    uint8_t bytes[12];
    const int32_t v[3] = {car->position.x, car->position.y, car->position.z};
    // Shifting fixes the byte order on every machine: 0x00010000 becomes 0, 0, 1, 0.
    for (int k = 0; k < 3; ++k)
      for (int b = 0; b < 4; ++b) bytes[4 * k + b] = static_cast<uint8_t>(static_cast<uint32_t>(v[k]) >> (8 * b));
    crc = AddCrcBytes(crc, bytes, 12);
  }
  return crc;
}

PlayerSlot* Race::FindPlayerOfConnection(int c) {
  if (c < 0 || c >= ConnectionCount || c >= MAX_CLIENTS) return nullptr;
  const char* client = ConnectionNameAndPlate(c);
  for (int i = 0; i < playerCount && i < RACE_MAX_PLAYERS; ++i)
    if (slots[i].info.connection == c && client && SameName(slots[i].info.name, client)) return &slots[i];
  return nullptr;
}

bool Race::IsNameInUse(const char* name, int connection) {
  // Copies no further than the end of name, so a short string is not overread; the zeroed buffer
  // ends the copy.
  char wanted[PLAYER_NAME_FIELD + 1] = {};
  std::memcpy(wanted, name, strnlen(name, PLAYER_NAME_FIELD));
  StripColourCodes(wanted);
  for (int i = 0; i < playerCount && i < RACE_MAX_PLAYERS; ++i) {
    // Slots of the asking connection do not count, so a player's own name is no clash.
    if (slots[i].info.connection == connection) continue;
    char own[PLAYER_NAME_FIELD + 1];
    std::memcpy(own, slots[i].info.name, PLAYER_NAME_FIELD);
    own[PLAYER_NAME_FIELD] = 0;
    StripColourCodes(own);
    if (strcasecmp(own, wanted) == 0) return true;
  }
  return false;
}
