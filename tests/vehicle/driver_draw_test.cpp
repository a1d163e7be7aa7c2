// The seats of a car's passengers: the front seat mirrors the driver, the
// rear row takes three places at the driver's distance from the centre.
#include <gtest/gtest.h>

#include "vehicle/car.h"

namespace {

struct SeatCase {
  int sideSwap;
  int place;
  float x, y, z;  // m, car space
};

TEST(PassengerSeat, FrontSeatMirrorsTheDriverAndTheRearRowSpreadsAcrossTheCar) {
  const SeatCase cases[] = {
      {0, 0, 0.38f, 0.1f, 0.7f},   {1, 0, -0.38f, 0.1f, 0.7f},  {0, 1, -0.38f, -0.9f, 0.75f},
      {0, 2, 0.0f, -0.9f, 0.75f},  {0, 3, 0.38f, -0.9f, 0.75f}, {1, 3, 0.38f, -0.9f, 0.75f},
  };
  for (const SeatCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "swap " << c.sideSwap << " place " << c.place);
    Car car;
    car.driverPosition = {-0.38f, 0.1f, 0.7f};
    car.rearPassengerPosition = {0.0f, -0.9f, 0.75f};
    car.sideSwap = c.sideSwap;
    const FloatVec seat = car.PassengerSeat(c.place);
    EXPECT_FLOAT_EQ(seat.x, c.x);
    EXPECT_FLOAT_EQ(seat.y, c.y);
    EXPECT_FLOAT_EQ(seat.z, c.z);
  }
}

}  // namespace
