// AiRaceRig: computer drivers racing on the generated sample track without
// the game session. The sample data is generated into a temporary folder,
// the world is loaded, a race record holds one slot per AI driver with its
// car on the start grid, and every 10 ms step runs as the session does it:
// the AI drivers, the world (wind and start lights), the physics, the race
// clock.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/sim_random.h"
#include "ui/message_list.h"
#include "race/player_cars.h"
#include "race/race.h"
#include "race/race_settings.h"
#include "support/driving_harness.h"
#include "support/temp_folder.h"
#include "vehicle/car.h"
#include "world/ai_driver.h"
#include "world/driver_file.h"
#include "world/path_drawing_state.h"
#include "world/world.h"
#include "world_fixtures.h"

class AiRaceRig {
 public:
  // Generates the sample data and loads the track; false when either fails.
  bool LoadTrack() {
    BuildTrigTables();
    if (std::system((std::string(DROVENTA_MKDATA) + " . > /dev/null").c_str()) != 0) return false;
    ClearMessages();
    return world_fixtures::LoadToEnd(&world) == 1 && world.drivingPath != nullptr;
  }

  // A race of `laps` laps at the skill level with one AI driver per name,
  // each on the next grid place in car model `model`. Returns the count of
  // drivers whose car loaded.
  int StartRace(const std::vector<std::string>& names, int laps, int skill, int model = 0) {
    Clear();
    CurrentRace = &race;
    race.laps = static_cast<uint8_t>(laps);
    RaceLaps = laps;
    race.aiSkill = static_cast<uint8_t>(skill);
    race.raceClock = 0;
    race.playerCount = 0;
    for (const std::string& n : names) {
      FixedVec place{};
      float heading = 0.0f;
      world.GetStartPosition(&place, &heading, race.playerCount, 1, 0, nullptr);
      Car* car = harness.AddCar(model, place.x / 65536.0f, place.y / 65536.0f, heading);
      if (!car) continue;
      car->ApplyPlayerFlags(DRIVE_AUTO_SHIFT | DRIVE_AUTO_CLUTCH);  // as an AI slot's car is made
      PlayerSlot& slot = race.slots[race.playerCount++];
      slot.car = car;
      std::snprintf(slot.info.name, sizeof slot.info.name, "%s", n.c_str());
      slot.info.kind = PK_AI_LOCAL;
    }
    NewDrivers();
    Restart();
    return race.playerCount;
  }

  // A fresh driver for every slot, as the session makes one with its car:
  // the slot's name, its driver file, the car code.
  void NewDrivers() {
    for (int i = 0; i < race.playerCount; ++i) {
      PlayerSlot& slot = race.slots[i];
      delete slot.ai;
      AiDriver* ai = new AiDriver();
      std::snprintf(ai->name, sizeof ai->name, "%s", slot.info.name);
      char path[64];
      if (DriverFileName(path, sizeof path, ai->name)) ai->LoadParams(path, nullptr);
      std::snprintf(ai->carName, sizeof ai->carName, "%s", slot.car->carCode);
      ai->car = slot.car;
      slot.ai = ai;
    }
  }

  // Puts every car back on its grid place and readies a new race.
  void Restart() {
    race.raceClock = 0;
    SimRandomSeed = 1;
    for (int i = 0; i < race.playerCount; ++i) {
      Car* car = race.slots[i].car;
      FixedVec place{};
      float heading = 0.0f;
      world.GetStartPosition(&place, &heading, i, 1, 0, nullptr);
      car->position = place;
      car->PlaceOnGround(heading, 0);
      car->controls.Reset();
      car->ResetRaceState();
      car->follower.Reset();
      car->StartTiming();
      car->engine.Start();
      race.slots[i].ai->Reset();
    }
    world.PrepareStart();
    race.ClearResults();
    finishClock.assign(race.playerCount, -1);
  }

  // One step as the session makes it.
  void Step() {
    StepAiDrivers();
    world.Step();
    harness.Run(1);
    ++race.raceClock;
    for (int i = 0; i < race.playerCount; ++i)
      if (finishClock[i] < 0 && race.slots[i].car->finished) {
        finishClock[i] = race.raceClock;
        race.InsertFinisher(i, race.slots[i].car->raceTime);  // what the finish packet does
      }
    NoteMessages();
  }

  // Steps until every car has finished or the step limit is reached;
  // true when all finished.
  bool RunToFinish(int maxSteps) {
    for (int s = 0; s < maxSteps; ++s) {
      Step();
      bool all = true;
      for (int i = 0; i < race.playerCount; ++i) all = all && race.slots[i].car->finished;
      if (all) return true;
    }
    return false;
  }

  // Keeps every message line on screen now; faults are the "BUG" and
  // "PATH ERROR" lines.
  void NoteMessages() {
    for (int i = 0; i < Messages.count; ++i) {
      const char* t = Messages.visible[i].text;
      if (!seen.insert(t).second) continue;
      if (std::strstr(t, "BUG") || std::strstr(t, "PATH ERROR")) faults.push_back(t);
    }
  }

  // True when a line containing the text was on screen since the last
  // ForgetMessages.
  bool MessageSeen(const char* text) {
    NoteMessages();
    for (const std::string& line : seen)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }

  // Clears the screen's lines and those kept.
  void ForgetMessages() {
    ClearMessages();
    seen.clear();
    faults.clear();
  }

  // The slots' drivers and cars: the drivers are deleted, the cars belong
  // to the harness.
  void Clear() {
    for (int i = 0; i < RACE_MAX_PLAYERS; ++i) {
      delete race.slots[i].ai;
      race.slots[i].ai = nullptr;
      race.slots[i].car = nullptr;
    }
    race.playerCount = 0;
  }

  ~AiRaceRig() {
    Clear();
    if (CurrentRace == &race) CurrentRace = nullptr;
  }

  TempFolder folder;
  World world;
  DrivingHarness harness;
  Race race;
  std::vector<int32_t> finishClock;
  std::vector<std::string> faults;   // "BUG" and "PATH ERROR" lines seen
  std::set<std::string> seen;        // every line seen  // race clock at each car's finish, -1 not yet
};
