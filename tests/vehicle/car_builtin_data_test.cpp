/*
 * Checks the built-in cars at both ends: the source text that holds their data and the Car objects
 * loaded from it. One test runs the data writer and compares its output with the checked-in
 * source, so a change to the writer's output has to be followed by a regenerated file. The others
 * go through LoadModel, first with model 0 in detail, then with every model for finite values.
 */
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "car_test_support.h"
#include "support/temp_folder.h"

namespace {

// Binary mode keeps line endings as they are, so the comparison is byte for byte. A file that
// cannot be opened yields an empty string, which the caller has to rule out.
std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(CarBuiltinData, TheCheckedInSourceIsWhatTheWriterProduces) {
  TempFolder folder;
  const std::string command = std::string(DROVENTA_CARDATA) + " generated.cpp";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string generated = ReadWhole("generated.cpp");
  ASSERT_FALSE(generated.empty());
  // Compared inside EXPECT_TRUE so that a mismatch prints the short hint and not the full text of
  // both files.
  EXPECT_TRUE(generated == ReadWhole(std::string(DROVENTA_SOURCE_DIR) + "/vehicle/builtin_car_data.cpp"))
      << "vehicle/builtin_car_data.cpp is stale: run droventa_cardata vehicle/builtin_car_data.cpp";
}

using CarModelZero = CarTest;

TEST_F(CarModelZero, LoadsAsACompleteCarStandingClearOfTheGround) {
  Car car;
  ASSERT_EQ(LoadModel(&car, 0), 1);
  EXPECT_EQ(Messages.count, 0);
  EXPECT_EQ(car.carClass, 2);
  EXPECT_STREQ(car.codeText, "ARC");
  // The hull: the body's lowest level within the physics limits.
  EXPECT_GT(car.pointCount, 3);
  EXPECT_LE(car.pointCount, HULL_MAX_POINTS);
  EXPECT_GT(car.faceCount, 3);
  EXPECT_LE(car.faceCount, HULL_MAX_TRIANGLES);
  // Four wheels, two on each axle, and tyres that fit their rims.
  ASSERT_EQ(car.wheelCount, 4);
  int front = 0;
  // With axle indices 0 and 1 the sum counts the wheels on axle 1, and 2 out of four leaves two
  // for each axle.
  for (int i = 0; i < car.wheelCount; ++i) front += car.wheels[i].axleIndex;
  EXPECT_EQ(front, 2);
  for (const Axle& a : car.axles) {
    EXPECT_GT(a.tyreRadius, a.rimRadius + 0.015f);
    EXPECT_GT(a.tyreWidth, 0.0f);
    EXPECT_GT(a.suspensionTop, 0.0f);
  }
  EXPECT_TRUE(car.differentialActive[0] && car.differentialActive[1]);
  EXPECT_GT(car.wheelbase, 2.0f);
  EXPECT_LT(car.wheelbase, 3.0f);
  EXPECT_GT(car.mass, 0.0f);
  // Placed on empty ground: every hull point above height 0.
  for (int i = 0; i < car.pointCount; ++i) {
    FloatVec local = car.points[i].localPosition;
    // World height of a hull point: the car's 16.16 height in metres plus the third row of its
    // orientation applied to the local position. The margin asks for at least 5 cm of clearance.
    float z = static_cast<float>(car.position.z) / 65536.0f + car.orientation.m[6] * local.x +
              car.orientation.m[7] * local.y + car.orientation.m[8] * local.z;
    EXPECT_GT(z, 0.05f) << "point " << i;
  }
  // The setups' gears are set, non-increasing, within 0.5..7.5.
  for (int s = 0; s < car.setupCount; ++s)
    for (int g = 1; g < SETUP_GEAR_COUNT; ++g)
      EXPECT_LE(car.setups[s].setup.gears[g], car.setups[s].setup.gears[g - 1]);
  // Slot 2 is first gear, so the range check starts there and leaves the two slots before it out.
  for (int slot = 2; slot < CAR_GEAR_SLOTS; ++slot) {
    EXPECT_GE(car.gearRatios[slot], 0.5f);
    EXPECT_LE(car.gearRatios[slot], 7.5f);
  }
  EXPECT_GE(car.gearSlotCount, 3);
  EXPECT_LE(car.gearSlotCount, 7);  // the class's highest
}

TEST_F(CarModelZero, EveryModelLoadsWithFiniteValues) {
  for (int model = 0; model < CAR_MODEL_COUNT; ++model) {
    Car car;
    ASSERT_EQ(LoadModel(&car, model), 1) << model;
    // isfinite turns down NaN as well as both infinities, either of which would spread through the
    // simulation from a single bad input.
    EXPECT_TRUE(std::isfinite(car.mass)) << model;
    EXPECT_TRUE(std::isfinite(car.drag)) << model;
    EXPECT_TRUE(std::isfinite(car.topSpeed)) << model;
    for (const Axle& a : car.axles)
      for (int k = 0; k < AXLE_CONTACT_STEPS; ++k) {
        EXPECT_TRUE(std::isfinite(a.contactArea[k])) << model << " " << k;
        EXPECT_TRUE(std::isfinite(a.contactPressure[k])) << model << " " << k;
      }
  }
}

}  // namespace
