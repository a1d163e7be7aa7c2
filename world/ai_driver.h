// AiDriver: the computer driver of one car in a race, owned by its race
// slot and stepped once per physics step by StepAiDrivers.
//
// This holds what the race record needs of a driver: who it is, which car
// it drives, and a step that leaves the car's controls as they are until
// the driving itself is built.
#pragma once
#include <cstdint>

class Car;

class AiDriver {
 public:
  // A zeroed driver with no car.
  AiDriver();

  // One step of dt seconds (0.01 s in a race). Changes nothing yet.
  void Update(float dt);

  // The driver's car completed a lap: knowledgeChanged and reoptimise
  // become 1.
  void OnLapCompleted();

  char name[32];     // the slot's player name
  char carName[32];  // car code
  Car* car;          // the car driven, owned by the slot
  int32_t steps;     // steps taken since construction
  uint8_t knowledgeChanged;  // 1 after a completed lap: the knowledge is saved when the race is left
  uint8_t reoptimise;        // 1 after a completed lap: the racing line is optimised again
};
