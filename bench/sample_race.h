// The race of the race benchmarks: the generator writes the data folder
// once into a temporary folder, the sample track is loaded, the given
// number of cars of model 0 line up in pairs behind the start line, each
// with a computer driver, and race; Step is one 10 ms step of the AI
// drivers, the world and the physics, as the session runs it.
#pragma once
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "base/crc32.h"
#include "base/sim_random.h"
#include "base/language.h"
#include "base/sim_math.h"
#include "vehicle/car_class_presets.h"
#include "race/race.h"
#include "race/race_settings.h"
#include "vehicle/active_set.h"
#include "vehicle/car.h"
#include "vehicle/car_models.h"
#include "vehicle/grip_table.h"
#include "vehicle/tyre_curves.h"
#include "world/ai_driver.h"
#include "world/track_path.h"
#include "world/world.h"
#include "sample_data_generator.h"

struct SampleRace {
  std::filesystem::path folder;
  World world;
  Race race;
  ActiveSet set{};
  int cars = 0;
  bool ready = false;

  explicit SampleRace(int carCount) : cars(carCount) {
    folder = std::filesystem::temp_directory_path() /
             ("droventa_bench_race_" + std::to_string(carCount) + "_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    if (std::system((SampleDataGenerator() + " " + folder.string() + " > /dev/null").c_str()) != 0) return;
    if (chdir(folder.c_str()) != 0) return;
    BindLanguageSlots();
    InitCarClasses();
    InitGripTable();
    BuildTyreCurves();
    BuildTrigTables();
    BuildCrcTable();
    if (!world.Open("HV1", nullptr, "HV", 0, 0, 1, 0, 0)) return;
    while (world.LoadStep() == 0 && !world.loadFailed) {
    }
    TrackPath* path = world.drivingPath;
    if (world.loadFailed || !path || path->nodeCount < 3 * cars + 3) return;
    CurrentRace = &race;
    race.laps = 100;
    RaceLaps = 100;
    race.aiSkill = 4;
    set.Clear();
    const int n = path->nodeCount;
    for (int i = 0; i < cars; ++i) {
      Car* car = new Car();
      if (!car->Load(CarDefinitionNames[0], "BE", 0, -1, 0, nullptr, 0, nullptr, "BEN 001", 0, 0, "")) return;
      car->ApplyPlayerFlags(DRIVE_AUTO_SHIFT | DRIVE_AUTO_CLUTCH);
      const PathNode& node = path->nodes[((n - 3 - 3 * i) % n + n) % n];
      const float lateral = i % 2 ? 3.0f : -3.0f;
      car->position = node.AcrossPoint(lateral);
      car->PlaceOnGround(SimAtan2(-node.direction[0], node.direction[1]), 0);
      car->ResetRaceState();
      car->StartTiming();
      car->engine.Start();
      PlayerSlot& slot = race.slots[race.playerCount++];
      slot.car = car;
      slot.info.kind = PK_AI_LOCAL;
      AiDriver* ai = new AiDriver();
      std::snprintf(ai->name, sizeof ai->name, "Bench %d", i + 1);
      std::snprintf(ai->carName, sizeof ai->carName, "%s", car->carCode);
      ai->car = car;
      ai->Reset();
      slot.ai = ai;
      set.Add(car);
    }
    world.PrepareStart();
    SimRandomSeed = 1;
    ready = true;
  }

  void Step() {
    StepAiDrivers();
    world.Step();
    set.MakeCurrent();
    set.Step(1);
    ++race.raceClock;
  }

  // A check value of every car's moving state: position, orientation,
  // velocities and the wheels' spin, travel and tread, bit for bit. Two
  // builds that step the race alike print the same value.
  uint32_t StateHash() const {
    uint32_t crc = 0;
    auto add = [&crc](const void* p, size_t bytes) {
      crc = AddCrcBytes(crc, p, static_cast<int>(bytes));
    };
    for (int i = 0; i < race.playerCount; ++i) {
      const Car* car = race.slots[i].car;
      if (!car) continue;
      add(&car->position, sizeof car->position);
      add(&car->orientation, sizeof car->orientation);
      add(&car->velocity, sizeof car->velocity);
      add(&car->angularMomentum, sizeof car->angularMomentum);
      add(&car->engine.speed, sizeof car->engine.speed);
      add(&car->steerAngle, sizeof car->steerAngle);
      for (int w = 0; w < car->wheelCount; ++w) {
        const Wheel& wheel = car->wheels[w];
        add(&wheel.angularVelocity, sizeof wheel.angularVelocity);
        add(&wheel.compression, sizeof wheel.compression);
        add(&wheel.deflection, sizeof wheel.deflection);
        add(&wheel.tyreHeat, sizeof wheel.tyreHeat);
        add(&wheel.force, sizeof wheel.force);
      }
    }
    return crc;
  }

  ~SampleRace() {
    race.FreePlayerSlots();
    if (CurrentRace == &race) CurrentRace = nullptr;
    ActiveSet::ClearCurrent();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
};
