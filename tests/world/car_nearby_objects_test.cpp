// The track objects a car keeps for its shadow: at most 16, and only those
// drawn in place that reach below the top of the car where it will be, so
// the shadow never falls on a bridge or sign above the car or on an object
// shown elsewhere.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "vehicle/car.h"
#include "world/model_object_record.h"

namespace {

constexpr int32_t M = 65536;

TEST(CarNearbyObjects, OnlyObjectsInPlaceReachingBelowTheCarsTopAreKept) {
  Car car;
  car.predictedPosition = {0, 0, 10 * M};
  car.radius = 2.0f;  // the car's top where it will be: 12 m
  struct Case {
    const char* what;
    float minZ;  // m
    int hidden;
    int kept;
  } cases[] = {
      {"beside the car", 9.0f, 0, 1},
      {"its underside just below the car's top", 11.9f, 0, 1},
      {"above the car", 12.5f, 0, 0},
      {"beside the car but not drawn in place", 9.0f, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ModelObject object;
    object.minZ = static_cast<Fixed>(c.minZ * M);
    object.hidden = static_cast<uint8_t>(c.hidden);
    car.ClearNearbyObjects();
    car.AddNearbyObject(&object);
    EXPECT_EQ(car.nearbyCount, c.kept);
  }
  std::vector<std::unique_ptr<ModelObject>> many;
  car.ClearNearbyObjects();
  for (int i = 0; i < 20; ++i) {
    many.push_back(std::make_unique<ModelObject>());
    car.AddNearbyObject(many.back().get());
  }
  EXPECT_EQ(car.nearbyCount, 16);
  EXPECT_EQ(car.nearby[15], many[15].get());
}

}  // namespace
