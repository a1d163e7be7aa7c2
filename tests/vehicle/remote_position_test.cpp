// A remote car's position packets: stale packets, the parked car, gear and
// pose checks, the re-simulation and the coarse-step distances.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "base/program_mode.h"
#include "net/position_packet.h"
#include "race/race.h"
#include "tests/race/race_lent_cars.h"
#include "race/viewed_car.h"
#include "support/driving_harness.h"
#include "vehicle/physics_body.h"

namespace {

void Put16(uint8_t* p, int v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void PutF(uint8_t* p, float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  Put32(p, bits);
}

// A packet of a car at the position given (metres), facing +y, driving
// along +y at the speed given, in the gear given, with half throttle.
PositionPacket MakePacket(FixedVec position, float speed, int gear) {
  PositionPacket k{};
  uint8_t* b = k.bytes;
  b[1] = static_cast<uint8_t>(gear & 0x0F);
  Put16(b + 2, 0x8000);
  Put32(b + 4, static_cast<uint32_t>(position.x));
  Put32(b + 8, static_cast<uint32_t>(position.y));
  Put32(b + 12, static_cast<uint32_t>(position.z));
  Put16(b + 16, 32767);  // right +x
  Put16(b + 24, 32767);  // forward +y
  PutF(b + 28, speed);
  Put32(b + 32, PackDirection(FloatVec{0.0f, 1.0f, 0.0f}));
  PutF(b + 36, 0.0f);
  Put32(b + 40, PackDirection(FloatVec{0.0f, 0.0f, 1.0f}));
  Put16(b + 44, 20000);
  b[49] = 128;
  return k;
}

class RemotePosition : public ::testing::Test {
 protected:
  void SetUp() override {
    car = rig.AddCar(0);
    ASSERT_NE(car, nullptr);
    car->remote = 1;
    car->stepCounter = 1000;
    savedRace = CurrentRace;
    savedMode = ProgramMode;
    CurrentRace = &race;
    ProgramMode = MODE_NORMAL;
    ViewedCar = nullptr;
  }
  void TearDown() override {
    CurrentRace = savedRace;
    ProgramMode = savedMode;
    ViewedCar = nullptr;
  }
  FixedVec Ahead(float metres) const {
    FixedVec p = car->position;
    p.y += static_cast<int32_t>(metres * 65536.0f);
    return p;
  }
  DrivingHarness rig;
  Car* car = nullptr;
  Race race;
  RaceLentCars lent{race};
  Race* savedRace = nullptr;
  int32_t savedMode = 0;
};

}  // namespace

TEST_F(RemotePosition, AfterOneHundredAndFiftyStepsThePacketIsStaleYetApplied) {
  struct Case {
    int32_t behind;
    int32_t stale;
  };
  const FixedVec start = car->position;
  for (const Case c : {Case{150, 0}, Case{151, 1}}) {
    car->position = start;
    car->gear = car->requestedGear = 1;
    const FixedVec sent = Ahead(3.0f);
    const PositionPacket k = MakePacket(sent, 10.0f, 3);
    ApplyPositionPacket(car, &k, car->stepCounter - c.behind, 0);
    EXPECT_EQ(car->stale, c.stale) << c.behind;
    EXPECT_EQ(car->gear, 3);
    EXPECT_EQ(car->controls.item[CC_THROTTLE], 128 * 256);
    EXPECT_FLOAT_EQ(car->secondsSincePacket, c.behind * 0.01f);
    if (c.stale) {
      EXPECT_EQ(car->collides, 0);
      EXPECT_EQ(car->position.y, sent.y);  // corrected, not re-simulated
    }
    EXPECT_EQ(car->lastPacketStep, car->stepCounter);
  }
}

TEST_F(RemotePosition, AParkedCarIsNotCorrected) {
  const FloatMatrix before = car->orientation;
  FixedVec p = car->position;
  p.x += 0x0800;  // 1/32 m off
  PositionPacket k = MakePacket(p, 0.05f, 1);
  Put16(k.bytes + 16, 30000);  // a tilted right axis that would rebuild the frame
  ApplyPositionPacket(car, &k, car->stepCounter - 10, 1);
  EXPECT_NE(car->position.x, p.x);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(car->orientation.m[i], before.m[i]);
}

TEST_F(RemotePosition, APacketAsFarAwayAsTheRangeAllowsIsNotTakenForAParkedCar) {
  // The car at x 0 and a slow packet at the far end of the fixed-point
  // range: the offset (2^31) does not fit 32 bits, and the car is moved.
  struct Case {
    int32_t carX, packetX;
  };
  for (const Case c : {Case{0, std::numeric_limits<int32_t>::min()}, Case{-1, std::numeric_limits<int32_t>::max()},
                       Case{std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()}}) {
    car->position.x = c.carX;
    FixedVec p = car->position;
    p.x = c.packetX;
    const PositionPacket k = MakePacket(p, 0.05f, 1);
    ApplyPositionPacket(car, &k, car->stepCounter, 0);
    EXPECT_EQ(car->position.x, c.packetX) << c.carX;
  }
}

TEST_F(RemotePosition, GearIsClampedAndABadPoseIsRefusedWithItsControlsKept) {
  const FixedVec start = car->position;
  struct Case {
    float speed;
    bool degenerate;
  };
  for (const Case c : {Case{std::numeric_limits<float>::quiet_NaN(), false}, Case{10.0f, true},
                       Case{std::numeric_limits<float>::infinity(), false}}) {
    car->position = start;
    PositionPacket k = MakePacket(Ahead(5.0f), c.speed, 15);
    if (c.degenerate) Put16(k.bytes + 16, 0), Put16(k.bytes + 24, 0);
    car->controls.item[CC_THROTTLE] = 0;
    ApplyPositionPacket(car, &k, car->stepCounter, 0);
    EXPECT_EQ(car->gear, car->gearSlotCount - 1);
    EXPECT_EQ(car->controls.item[CC_THROTTLE], 128 * 256);
    EXPECT_EQ(car->position.y, start.y);
    EXPECT_TRUE(std::isfinite(car->speed));
  }
  const PositionPacket fast = MakePacket(Ahead(5.0f), 1000.0f, 2);
  ApplyPositionPacket(car, &fast, car->stepCounter, 0);
  EXPECT_FLOAT_EQ(car->speed, 200.0f);
}

TEST_F(RemotePosition, ReSimulationCatchesUpAndKeepsTyreHeat) {
  for (int32_t i = 0; i < car->wheelCount; ++i) car->wheels[i].tyreHeat = 55.0f + i;
  const FixedVec sent = Ahead(2.0f);
  const PositionPacket k = MakePacket(sent, 10.0f, 3);
  ApplyPositionPacket(car, &k, car->stepCounter - 20, 1);  // the viewed car is simulated
  EXPECT_EQ(car->collides, 1);
  EXPECT_EQ(ResimulatingRemoteCar, 0);
  for (int32_t i = 0; i < car->wheelCount; ++i) EXPECT_FLOAT_EQ(car->wheels[i].tyreHeat, 55.0f + i);
  // 20 steps at about 10 m/s carry the car about 2 m past the packet's place.
  const float moved = static_cast<float>(car->position.y - sent.y) / 65536.0f;
  EXPECT_NEAR(moved, 2.0f, 0.5f);
}

TEST_F(RemotePosition, CoarseStepDistancesFromTheViewedCar) {
  Car* viewed = rig.AddCar(0, 0.0f, 100.0f);
  ASSERT_NE(viewed, nullptr);
  Car* crowd[7];
  for (Car*& c : crowd) {
    c = rig.AddCar(0, 0.0f, 100.0f);
    ASSERT_NE(c, nullptr);
    c->position = viewed->position;
  }
  struct Case {
    int crowdSize;
    float metres;
    uint8_t coarse;
  };
  const Case cases[] = {{0, 52.0f, 0}, {0, 53.0f, 1}, {7, 7.0f, 0}, {7, 8.0f, 1}, {3, 61.0f, 1}};
  for (const Case& c : cases) {
    race.playerCount = 2 + c.crowdSize;
    race.slots[0].car = viewed;
    race.slots[1].car = car;
    for (int i = 0; i < c.crowdSize; ++i) race.slots[2 + i].car = crowd[i];
    car->position = viewed->position;
    car->position.x += static_cast<int32_t>(c.metres * 65536.0f);
    EXPECT_EQ(car->CoarseStepFrom(viewed), c.coarse) << c.crowdSize << " cars, " << c.metres << " m";
  }
  EXPECT_EQ(viewed->CoarseStepFrom(viewed), 0);
}

TEST_F(RemotePosition, TheFirstPacketStartsPathProgressFromWhereTheCarIsAndLaterOnesLeaveIt) {
  ASSERT_EQ(car->progressSetUp, 0);
  car->follower.node = 5;
  car->follower.failed = 1;
  car->viewSmoothing[0].duration = 0.3f;
  car->viewSmoothing[0].elapsed = 0.1f;
  const FixedVec sent = Ahead(4.0f);
  const PositionPacket first = MakePacket(sent, 10.0f, 2);
  ApplyPositionPacket(car, &first, car->stepCounter, 0);
  EXPECT_EQ(car->progressSetUp, 1);
  EXPECT_EQ(car->follower.node, -1) << "the follower looks for the car again";
  EXPECT_EQ(car->follower.failed, 0);
  const float place[3] = {sent.x / 65536.0f, sent.y / 65536.0f, sent.z / 65536.0f};
  const float rate[3] = {0.0f, 10.0f, 0.0f};
  for (int axis = 0; axis < 3; ++axis) {
    const SmoothValue& s = car->viewSmoothing[axis];
    EXPECT_FLOAT_EQ(s.value, place[axis]) << axis;
    EXPECT_FLOAT_EQ(s.startValue, place[axis]) << axis;
    EXPECT_NEAR(s.rate, rate[axis], 1e-3f) << axis;
    EXPECT_EQ(s.duration, 0.0f) << "at rest, no move under way";
    EXPECT_EQ(s.elapsed, 0.0f);
  }
  // A later packet leaves the follower and the smoothing to path progress.
  car->follower.node = 7;
  car->viewSmoothing[1].value = 123.0f;
  const PositionPacket second = MakePacket(Ahead(2.0f), 12.0f, 2);
  ApplyPositionPacket(car, &second, car->stepCounter, 0);
  EXPECT_EQ(car->follower.node, 7);
  EXPECT_EQ(car->viewSmoothing[1].value, 123.0f);
}

// The catch-up steps the remote car through its full step (sub-steps,
// tyres, steering) without the damping terms of a local car: its result is
// kept bit for bit, so a change of that arithmetic shows here. The cases
// drive straight, turn with the steering held off centre, and brake hard.
TEST_F(RemotePosition, TheCatchUpGivesTheKeptBits) {
  struct Case {
    int steer;
    int brake;
    int32_t behind;
    uint64_t hash;
  };
  const Case cases[] = {
      {0x8000, 0, 150, 0x9dcb183ed86a480cull},
      {0xB000, 0, 150, 0xbddf51c708cc041full},
      {0x5000, 200, 30, 0x1a8f62c846411b0eull},
  };
  const FixedVec start = car->position;
  for (const Case& c : cases) {
    car->position = start;
    for (int32_t i = 0; i < car->wheelCount; ++i) car->wheels[i].tyreHeat = 40.0f;
    PositionPacket k = MakePacket(Ahead(3.0f), 20.0f, 3);
    Put16(k.bytes + 2, c.steer);
    k.bytes[48] = static_cast<uint8_t>(c.brake);
    ApplyPositionPacket(car, &k, car->stepCounter - c.behind, 1);
    ASSERT_EQ(car->collides, 1);
    EXPECT_EQ(rig.StateHash(), c.hash) << std::hex << rig.StateHash() << " steer " << c.steer;
  }
}
