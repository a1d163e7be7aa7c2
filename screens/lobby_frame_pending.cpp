/*
 * Runs the lobby's requests within this program. ProcessLobbyFrame takes the queued packets out of
 * OutBundle and hands them one by one to ReadPacket, which changes the race, the track choice or
 * the settings. Joins do not wait for that: the local player and the AI drivers are filled in and
 * go straight through Admit. SendSlotCar then loads a slot's car and marks it in CarSent, which
 * has to stay in step with the race's slots.
 */
#include "screens/lobby_frame_pending.h"

#include <cstring>
#include <utility>

#include "app/startup.h"
#include "net/ai_join.h"
#include "net/frame_bundle.h"
#include "net/multiplayer_state.h"
#include "net/packet_to_master.h"
#include "race/car_choice.h"
#include "race/race.h"
#include "race/race_settings.h"
#include "screens/lobby_entries_pending.h"
#include "screens/race_setup.h"
#include "vehicle/car_models.h"
#include "world/ai_names.h"
#include "world/world.h"

int32_t OwnReady = 0;
int32_t RaceStartRequested = 0;
int32_t LastPlayerId = 0;
int32_t HostFlags = 0;

bool IsGuestGame() { return InMultiplayer && !ServerSide; }

namespace {

// CarSent[i] belongs to slots[i]; code that moves slots must move these marks too.
uint8_t CarSent[RACE_MAX_PLAYERS];

// The index of the AI name table entry with the name; 0 when none has it.
int FindAiNameIndex(const char* name) {
  for (int i = 0; i < AI_NAME_COUNT; ++i)
    if (std::strncmp(AiNames[i].name, name, AI_NAME_SIZE) == 0) return i;
  // 0 is also the first entry's index, so callers cannot tell an unknown name from that entry.
  return 0;
}

// Ids run from 1 to 255 and wrap past 0: after 254 comes 255, then 255 % 255 + 1 = 1.
uint8_t NextPlayerId() {
  LastPlayerId = LastPlayerId % 255 + 1;
  return static_cast<uint8_t>(LastPlayerId);
}

// The id is used up before AddPlayer answers, so a refused player leaves a gap in the ids.
void Admit(PlayerInfo info) {
  if (!CurrentRace || CurrentRace->playerCount >= MaxRacePlayers) return;
  info.id = NextPlayerId();
  if (CurrentRace->AddPlayer(info)) CarSent[CurrentRace->playerCount - 1] = 0;
}

void RemoveSlot(int index) {
  if (!CurrentRace || index < 0 || index >= CurrentRace->playerCount) return;
  CurrentRace->RemovePlayer(index);
  // Closes the gap in the marks: removing index 1 from 1, 0, 1 leaves 1, 1, 0.
  for (int i = index; i + 1 < RACE_MAX_PLAYERS; ++i) CarSent[i] = CarSent[i + 1];
  CarSent[RACE_MAX_PLAYERS - 1] = 0;
}

void SwapSlots(int a, int b) {
  if (!CurrentRace || a < 0 || b < 0 || a >= CurrentRace->playerCount || b >= CurrentRace->playerCount) return;
  std::swap(CurrentRace->slots[a], CurrentRace->slots[b]);
  std::swap(CarSent[a], CarSent[b]);
  CurrentRace->RelinkCars();
}

// p points at the type byte; length counts from there, without the size byte before it.
void ReadPacket(const uint8_t* p, int length) {
  Race* race = CurrentRace;
  switch (p[0]) {
    case 10:
      if (length < 36) return;
      std::memcpy(SelectedTrack, p + 4, 31);
      SelectedTrack[31] = 0;
      TrackChoice.config = p[1];
      TrackChoice.reversed = p[2];
      TrackChoice.weather = p[3];
      ApplyTrackSelection();
      return;
    case 11:
      if (length < 4 || !race) return;
      if (p[1] == 0)
        RemoveSlot(race->FindPlayerIndexById(p[2]));
      else if (p[1] == 1)
        SwapSlots(race->FindPlayerIndexById(p[2]), race->FindPlayerIndexById(p[3]));
      return;
    case 14:
      if (length < 2) return;
      OwnReady = p[1] ? 1 : 0;
      if (OwnReady) TryStartRace();
      return;
    case 29:
      if (length < 2) return;
      QualifyMinutes = p[1];
      if (race) race->qualifyMinutes = p[1];
      return;
    case 30: {
      if (length < 2 || !CurrentWorld || (race && race->hotLapMode)) return;
      const TrackPath* path = CurrentWorld->currentPath;
      // An open path, or none, allows one lap: a request for 5 becomes 1, while a closed path
      // keeps 5.
      int most = path && (path->flags & PATH_CLOSED) ? 255 : 1;
      RaceLaps = p[1] < most ? p[1] : most;
      if (race) race->laps = static_cast<uint8_t>(RaceLaps);
      return;
    }
    case 31:
      if (length < 2) return;
      WindLevel = p[1] < 2 ? p[1] : 2;
      if (race) race->wind = static_cast<uint8_t>(WindLevel);
      return;
    default:
      return;  // 18 (pit) and the rest: nothing offline without a garage
  }
}

}  // namespace

void ResetOfflineGame() {
  OwnReady = 0;
  RaceStartRequested = 0;
  ResetFrameBundles();
  std::memset(CarSent, 0, sizeof CarSent);
}

void RequestRaceStart() { RaceStartRequested = 1; }

void SendJoinRequest() {
  PlayerInfo info;
  FillLocalPlayerInfo(&info);
  Admit(info);
}

void AdmitAiJoinRequest(int index) {
  if (index < 0 || index >= AI_NAME_COUNT) return;
  SendAiJoinRequest(index);
  PlayerInfo info;
  char record[PLAYER_NAME_SIZE] = {};
  std::memcpy(record, AiNames[index].name, PLAYER_NAME_FIELD - 1);
  MakePlateFromName(record);
  FillAiPlayerInfo(&info, record);
  Admit(info);
}

int SendSlotCar(int slot) {
  if (!CurrentRace || slot < 0 || slot >= CurrentRace->playerCount) return -1;
  if (FindCarCode(PlayerChoice.selectedCar) < 0) return -1;
  PlayerSlot& s = CurrentRace->slots[slot];
  // The car's own setup and colours when no file is chosen: a choice left
  // zero gives a car that cannot drive.
  if (s.info.kind == PK_AI_LOCAL) {
    // One byte longer than the field and zeroed, so a name that fills the field still ends in a
    // terminator.
    char name[PLAYER_NAME_FIELD + 1] = {};
    std::memcpy(name, s.info.name, PLAYER_NAME_FIELD);
    s.carChoice.LoadForAiName(FindAiNameIndex(name), name);
  } else {
    s.carChoice.LoadLocal();
  }
  CarSent[slot] = 1;
  return 0;
}

int HasSentCar(int slot) { return slot >= 0 && slot < RACE_MAX_PLAYERS && CarSent[slot]; }

void SendTrackChangeRequest(const uint8_t packet[36]) {
  if (IsGuestGame())
    SendToHost(packet, 36);
  else
    AddFramePacket(packet, 36);
}

int ProcessLobbyFrame() {
  uint8_t bundle[OUT_BUNDLE_SIZE];
  int length = OutBundle[0] > OUT_BUNDLE_EMPTY ? OutBundle[0] - OUT_BUNDLE_EMPTY : 0;
  // The queue is copied and emptied before reading, so a packet queued by a handler waits for the
  // next call.
  std::memcpy(bundle, OutBundle + OUT_BUNDLE_EMPTY, static_cast<size_t>(length));
  OutBundle[0] = OUT_BUNDLE_EMPTY;
  ++ProcessedFrame;
  int count = 0;
  for (int at = 0; at < length;) {
    int size = bundle[at];
    // A zero size would never advance, and a cut-off packet must not be read. With the bytes 2,
    // 14, 1, 4, 11 the first packet is read; the second claims 4 bytes where 1 is left, so the
    // loop stops with count 1.
    if (size == 0 || at + 1 + size > length) break;
    ReadPacket(bundle + at + 1, size);
    at += 1 + size;
    ++count;
  }
  return count;
}
