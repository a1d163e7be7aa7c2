// The class table is filled at program start; every vehicle test process
// fills it the same way before its first test runs, since engines, setups
// and mass models all read their class record.
#include <gtest/gtest.h>

#include "vehicle/car_class_presets.h"

namespace {

class CarClassesEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { InitCarClasses(); }
};

::testing::Environment* const kCarClasses = ::testing::AddGlobalTestEnvironment(new CarClassesEnvironment);

}  // namespace
