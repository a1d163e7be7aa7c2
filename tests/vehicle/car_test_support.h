// Shared set-up of the car tests: the language texts bound, the class table
// filled, the message list empty and no world; and loading a built-in model.
#pragma once
#include <gtest/gtest.h>

#include "base/language.h"
#include "ui/message_list.h"
#include "vehicle/car_class_presets.h"
#include "vehicle/car.h"
#include "vehicle/car_models.h"
#include "world/world.h"

class CarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BindLanguageSlots();
    InitCarClasses();
    ClearMessages();
    savedWorld_ = CurrentWorld;
    CurrentWorld = nullptr;
  }
  void TearDown() override { CurrentWorld = savedWorld_; }

  // Loads built-in model m with the given choices; returns Car::Load's result.
  static int LoadModel(Car* car, int model, int setupIndex = 0, CarSetup* callerSetup = nullptr,
                       int colourIndex = 0, ColourConfig* callerColours = nullptr, const char* code = "AR",
                       int sideSwap = 0) {
    return car->Load(CarDefinitionNames[model], code, sideSwap, -1, setupIndex, callerSetup, colourIndex,
                     callerColours, "DRV 001", 0, 0, "");
  }

 private:
  World* savedWorld_ = nullptr;
};
