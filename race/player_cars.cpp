/*
 * Makes, places and removes the cars of the race's player slots. AddPlayerCar runs the whole path:
 * CreatePlayerCar loads the car into the slot, a free start index is chosen, PlaceCarAtStart puts
 * the car on the grid or in the pits, and then physics, view and timing take it over.
 * RemovePlayerCar drops the slot's, session's and physics' hold on the car before deleting it. The
 * functions share CurrentRace, CurrentSession and CurrentWorld, and many of them do nothing when
 * the one they need is null.
 */
#include "race/player_cars.h"

#include <cstdio>
#include <cstring>

#include "base/config.h"
#include "base/language.h"
#include "ui/message_list.h"
#include "base/sim_math.h"
#include "sound/sound_samples.h"
#include "race/network_calls.h"
#include "race/game_session.h"
#include "race/game_state.h"
#include "race/lap_data_file.h"
#include "race/layout_start.h"
#include "race/local_controls.h"
#include "race/race.h"
#include "race/session_crowds.h"
#include "race/session_keys.h"
#include "gfx/scene/view_mode_apply.h"
#include "gfx/special_textures.h"
#include "world/follower.h"
#include "world/light_map_texture.h"
#include "race/votes.h"
#include "vehicle/active_set.h"
#include "vehicle/car.h"
#include "world/ai_driver.h"
#include "world/driver_file.h"
#include "world/layout_checkpoints.h"
#include "world/world.h"

int32_t AddingPlayerCar = 0;

namespace {

// The car CreatePlayerCar is loading for a slot, which holds it only once
// it has loaded.
const Car* CarBeingMade = nullptr;

// Gives -1 for a slot outside the race's own array.
int SlotIndexOf(const Race* race, const PlayerSlot* slot) {
  const int i = static_cast<int>(slot - race->slots);
  return i >= 0 && i < RACE_MAX_PLAYERS ? i : -1;
}

bool ReplayPlays() { return GameState == GAME_REPLAY || MprPlayback; }

// The car drives its own copy of the slot's setup; the slot keeps what the
// car made of it (held to the car's limits, the gears filled in), so that
// what the slot sends and records is what the car drives.
void KeepSlotSetup(PlayerSlot* slot, const Car* car) { slot->carChoice.setup = car->setup; }

}  // namespace

// Leaves slot->car as it was when there is no car code or the load fails; a failed load also
// clears carsLoaded. The slot should hold no car on entry, because its pointer is overwritten
// without a delete.
void CreatePlayerCar(GameSession*, PlayerSlot* slot) {
  Race* race = CurrentRace;
  if (!race || !slot || slot->carChoice.carCode[0] == 0) return;
  Car* car = new Car();
  // During multiplayer playback even the local player's car counts as remote, so it gets no
  // computer driver and AreCarsStill passes over it.
  car->remote = (MprPlayback || slot->info.kind == PK_REMOTE || slot->info.kind == PK_AI_REMOTE) ? 1 : 0;
  char path[64];
  std::snprintf(path, sizeof path, "data\\veh\\%.31s.veh", slot->carChoice.carCode);
  char plate[CAR_PLATE_SIZE + 1] = {};
  // The plate lies directly behind the name field in info.name.
  std::memcpy(plate, slot->info.name + PLAYER_NAME_FIELD, CAR_PLATE_SIZE);
  // Red goes into the lowest byte: r 1, g 2, b 3 and flags 0 give 0x00030201.
  uint32_t helmet = static_cast<uint32_t>(slot->info.helmetColour.r) |
                    static_cast<uint32_t>(slot->info.helmetColour.g) << 8 |
                    static_cast<uint32_t>(slot->info.helmetColour.b) << 16 |
                    static_cast<uint32_t>(slot->info.helmetColour.flags) << 24;
  char skin[HELMET_SKIN_SIZE + 1] = {};
  std::memcpy(skin, slot->info.helmetSkin, HELMET_SKIN_SIZE);
  int loaded;
  {
    const ObjectsApartFromSky carsOwnMaterials;
    // Lets IsRacePlayerCar recognise the car during the load, while no slot points to it yet.
    CarBeingMade = car;
    loaded = car->Load(path, slot->carChoice.carCode, slot->info.flags & PIF_SWAP_SIDE, slot->info.model, -1,
                       &slot->carChoice.setup, -1, &slot->carChoice.colours, plate, 0, helmet, skin);
    CarBeingMade = nullptr;
  }
  if (loaded) KeepSlotSetup(slot, car);
  if (!loaded) {
    char name[PLAYER_NAME_FIELD + 1] = {};
    std::memcpy(name, slot->info.name, PLAYER_NAME_FIELD);
    char text[96];
    std::snprintf(text, sizeof text, TXT_3a_cnldcars, name);
    AddErrorMessage(text);
    delete car;
    race->carsLoaded = 0;
    return;
  }
  // A computer driver moves only the pedals, the steering and the low
  // gears: its car shifts and clutches by itself.
  const bool localAi = slot->info.kind == PK_AI_LOCAL;
  car->ApplyPlayerFlags(localAi ? static_cast<uint16_t>(slot->info.flags | DRIVE_AUTO_SHIFT | DRIVE_AUTO_CLUTCH)
                                : slot->info.flags);
  // Copied a second time because ApplyPlayerFlags has worked on the car since the first copy.
  KeepSlotSetup(slot, car);
  slot->car = car;
  // The game state is tested as well, because remote covers only multiplayer playback and not an
  // ordinary replay.
  if (localAi && !car->remote && GameState != GAME_REPLAY) {
    AiDriver* ai = new AiDriver();
    std::memcpy(ai->name, slot->info.name, sizeof ai->name);
    ai->name[PLAYER_NAME_FIELD - 1] = 0;  // the name without the plate behind it
    char driverFile[DRIVER_FILE_NAME_SIZE];
    if (DriverFileName(driverFile, sizeof driverFile, ai->name)) ai->LoadParams(driverFile, nullptr);
    std::memcpy(ai->carName, slot->carChoice.carCode, sizeof ai->carName);
    ai->carName[sizeof ai->carName - 1] = 0;
    ai->car = car;
    slot->ai = ai;
  }
  SetPathUpdateFlag(slot);
}

void AddPlayerCar(PlayerSlot* slot) {
  GameSession* session = CurrentSession;
  Race* race = CurrentRace;
  if (!session || !race || !slot) return;
  const int index = SlotIndexOf(race, slot);
  if (index < 0) return;
  // Holds the answer of AreCarsStill only while the car is created, and is 0 again afterwards.
  CarModelRebuild = AreCarsStill(session);
  CreatePlayerCar(session, slot);
  slot->info.flags = static_cast<uint16_t>(slot->info.flags & ~0x100);
  CarModelRebuild = 0;
  // The lowest start index that no other slot holds.
  for (int candidate = 0; candidate < RACE_MAX_PLAYERS; ++candidate) {
    bool used = false;
    for (int i = 0; i < race->playerCount && i < RACE_MAX_PLAYERS; ++i)
      if (i != index && race->slots[i].info.startIndex == candidate) used = true;
    // If the other slots hold 0, 1 and 3, the new car gets 2. The other slots number at most
    // RACE_MAX_PLAYERS - 1, so a free index is always found. It must be set before
    // PlaceCarAtStart, which picks the place by it.
    if (!used) {
      slot->info.startIndex = static_cast<uint8_t>(candidate);
      break;
    }
  }
  Car* car = slot->car;
  if (!car) return;
  World* world = CurrentWorld;
  const bool green = world && world->lightState == 4;
  // A car that joins a race already under way starts in the pits, except on an autocross layout,
  // where it takes a start place.
  const int pit = green && !LayoutCheckpoints.autocrossStart;
  AddingPlayerCar = 1;
  PlaceCarAtStart(session, index, pit);
  AddingPlayerCar = 0;
  session->physics.Add(car);
  if (slot->info.kind == PK_LOCAL && !MprPlayback) {
    session->localCar = car;
    SetViewedCar(session, car);
    SetInCarView(session);
  }
  // Without a local player the view would have no car, so the first one added is shown.
  if (!session->viewedCar && !race->HasLocalPlayer()) SetViewedCar(session, car);
  if (LayoutCheckpoints.autocrossStart) {
    // On an autocross layout the car's own start comes 600 clock steps, or 6 seconds, after it is
    // added.
    car->stepCounter = race->raceClock;
    car->raceStartStep = race->raceClock + 600;
  } else if (green) {
    car->StartTiming();
  }
  if (race->hotLapMode) SendVoteRestart();
}

void RemovePlayerCar(PlayerSlot* slot) {
  if (!slot || !slot->car) return;
  Car* car = slot->car;
  // The slot lets go first, so that nothing called below can find the leaving car through it.
  slot->car = nullptr;
  GameSession* session = CurrentSession;
  if (session) {
    // Cleared before the view is changed; otherwise the view could fall back to the very car that
    // is about to be deleted.
    if (session->localCar == car) session->localCar = nullptr;
    if (session->viewedCar == car) SetViewedCar(session, session->localCar);
    // With no local car to fall back to, the view mode is changed and another car is looked for.
    if (!session->viewedCar) {
      ApplyViewMode(session, 2);
      CycleViewedCar(session, 0);
    }
    session->physics.Remove(car);
  }
  delete car;
}

// Puts the slot's car at its pit or grid place and resets it for a new run. Clock and follower are
// reset before the place is looked up, because GetGridPlace sets the follower up again for the new
// position.
void PlaceCarAtStart(GameSession* session, int slotIndex, int pit) {
  Race* race = CurrentRace;
  if (!race || slotIndex < 0 || slotIndex >= RACE_MAX_PLAYERS) return;
  PlayerSlot& slot = race->slots[slotIndex];
  Car* car = slot.car;
  if (!car) return;
  car->stepCounter = race->raceClock;
  car->follower.Reset();
  FixedVec position = {};
  float heading = 0.0f;
  if (pit) GetPitPlace(session, &position, &heading, slot.info.startIndex, car);
  else GetGridPlace(session, &position, &heading, slot.info.startIndex, car);
  car->ApplyPlayerFlags(slot.info.flags);
  KeepSlotSetup(&slot, car);
  // Called before ResetRaceState, while the car still has the state of the run that ends here.
  FinishLapDataFile(car);
  car->ResetRaceState();
  // The position must be set before PlaceOnGround, which is given only the heading.
  car->SetPosition(&position);
  car->PlaceOnGround(heading, 0);
  car->engine.Start();
  if (pit) car->handbrakeFilter = 1.0f;
  std::memset(car->finishText, 0, sizeof car->finishText);
}

// Starts from the world's grid place, then may replace it: qualifying uses the driving path, and
// hot-lap mode the last layout checkpoint or, without a usable one, the path.
void GetGridPlace(GameSession* session, FixedVec* position, float* heading, int i, Car* car) {
  World* world = CurrentWorld;
  Race* race = CurrentRace;
  *position = {};
  *heading = 0.0f;
  if (!world) return;
  FixedVec grid = {};
  world->GetStartPosition(position, heading, i, 0, 0, &grid);
  // Recorded before the replacements below, so startPositions keeps the grid place even when the
  // car is put elsewhere.
  if (race && i >= 0 && i < RACE_MAX_PLAYERS) race->startPositions[i] = LayoutCheckpoints.autocrossStart ? grid : *position;
  const int qualify = session && session->qualifyStart;
  if (qualify && world->drivingPath && world->checkpointCount >= 1) {
    GetPathStartPlace(position, heading, i);
  } else if (race && race->hotLapMode) {
    const int n = LayoutCheckpoints.checkpointCount;
    if (n > 0 && n <= LAYOUT_MAX_CHECKPOINTS) {
      // Heading 0 points along +y: orientation (0, 1) gives 0, and (1, 0) gives a quarter turn in
      // the negative direction.
      const LayoutMarker& m = LayoutCheckpointMarkers[n - 1];
      *position = m.position;
      *heading = SimAtan2(-m.orientation[0], m.orientation[1]);
    } else if (world->drivingPath && world->checkpointCount >= 1) {
      // Index 0 is passed and not i, so all cars in hot-lap mode share one place.
      GetPathStartPlace(position, heading, 0);
    }
  }
  if (world->drivingPath && car) car->follower.EnsurePosition(position, FollowerFindPosition);
}

void GetPitPlace(GameSession*, FixedVec* position, float* heading, int i, Car* car) {
  *position = {};
  *heading = 0.0f;
  if (CurrentWorld) CurrentWorld->GetPitPosition(position, heading, i, car);
}

// Finds a place on the driving path before the last checkpoint, each start index 10 nodes further
// back. Returns 0 and leaves both outputs untouched when the path or the checkpoint count is
// unusable.
int GetPathStartPlace(FixedVec* position, float* heading, int i) {
  World* world = CurrentWorld;
  if (!world || !world->drivingPath) return 0;
  const TrackPath& path = *world->drivingPath;
  const int c = world->checkpointCount;
  if (path.nodeCount <= 0 || !path.nodes || c < 1 || c > 4) return 0;
  // One checkpoint means the finish node; with 4, the last split is splitNodes[2].
  const int startNode = c == 1 ? path.finishNode : path.splitNodes[c - 2];
  if (startNode < 0 || startNode >= path.nodeCount) return 0;
  // Wraps backwards round the lap: start node 5 and index 2 give -15, which on a path of 400 nodes
  // becomes 385.
  int node = startNode - 10 * i;
  while (node < 0) node += path.nodeCount;
  const PathNode& n = path.nodes[node];
  // Half the midpoint between the outer limits: -4 and 8 have their midpoint at 2, so the car
  // stands 1 m from the centre line, to the right of the driving direction when positive.
  const float offset = (n.outerLow + n.outerHigh) / 4.0f;
  *position = n.centre;
  position->x += SimRound(n.direction[1] * offset * 65536.0f);
  position->y += SimRound(-n.direction[0] * offset * 65536.0f);
  *heading = SimAtan2(-n.direction[0], n.direction[1]);
  return 1;
}

bool IsRacePlayerCar(const Car* car) {
  if (!car) return false;
  // A car still being loaded already counts, although no slot holds it.
  if (car == CarBeingMade) return true;
  Race* race = CurrentRace;
  if (!race) return false;
  for (int i = 0; i < race->playerCount && i < RACE_MAX_PLAYERS; ++i)
    if (race->slots[i].car == car) return true;
  return false;
}

int AreCarsStill(GameSession*) {
  // Outside multiplayer, during playback, or while a decided vote counts down, the cars count as
  // still without being looked at.
  if (!InMultiplayer || MprPlayback || (VoteOutcome && VoteCountdown)) return 1;
  Race* race = CurrentRace;
  if (!race) return 1;
  for (int i = 0; i < race->playerCount && i < RACE_MAX_PLAYERS; ++i) {
    const Car* car = race->slots[i].car;
    if (!car || car->remote) continue;
    // Either sign is enough: a standing car with the throttle pressed is about to move and already
    // counts as moving.
    if (car->speed >= 2.0f || car->controls.item[CC_THROTTLE] > 8192) return 0;
  }
  return 1;
}

void SetPathUpdateFlag(PlayerSlot* slot) {
  if (!slot || !slot->car) return;
  // Cleared first, so that calling this again can also switch the rubber off. Setting 2 covers
  // every car, any other nonzero value only the local player's, and replays none.
  slot->car->laysRubber = 0;
  if (CfgUpdatePath != 0 && !ReplayPlays() && (CfgUpdatePath == 2 || slot->info.kind == PK_LOCAL))
    slot->car->laysRubber = 1;
}

int32_t RaceStartCount = 0;

void StartCarsOnGreen() {
  // Counted even when there is no race.
  ++RaceStartCount;
  Race* race = CurrentRace;
  if (!race) return;
  for (int i = 0; i < race->playerCount && i < RACE_MAX_PLAYERS; ++i)
    if (race->slots[i].car) race->slots[i].car->StartTiming();
  if (race->HasLocalPlayer()) CentreMouseSteering(CurrentSession);
}

void PlayObjectHitSound(Car* car) {
  if (car && CurrentSession && CurrentSession->viewedCar == car) StartSound(13, 0.5f, 0.5f);
}

void SaveAiKnowledge() {
  Race* race = CurrentRace;
  if (race) {
    for (int i = 0; i < race->playerCount && i < RACE_MAX_PLAYERS; ++i)
      if (race->slots[i].car) race->slots[i].car->follower.Reset();
  }
  SaveAiDriverKnowledge();
  // The path rubber is saved when a lap changed it.
  World* world = CurrentWorld;
  if (world && world->rubberChanged) {
    if (world->rubberPath && world->rubberPath->nodeCount > 0) world->SavePathRubber();
    // Cleared even when there was no path to save, so the same change is not tried again.
    world->rubberChanged = 0;
  }
}

void ResetSessionGraphics() {
  if (CurrentSession && CurrentRace) {
    // Crowds are repopulated before the light scheme is applied; without both a session and a
    // race, only the light scheme is done.
    RepopulateSessionCrowds(CurrentRace);
    if (CurrentWorld) CurrentWorld->ApplyLightScheme(0);
  } else if (CurrentWorld) {
    CurrentWorld->ApplyLightScheme(0);
  }
  CreateFlatLightMapTexture();
  ClearSpecialTargets();
}
