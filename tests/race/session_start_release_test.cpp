// The start of a race on the sample track, driven through the session: the
// cars wait on their grid places through the countdown, mouse steering
// leaves the grid straight, and a car put back beside the road in neutral
// drives off again under the automatic gearbox.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "base/config.h"
#include "input/control_bindings.h"
#include "app/main_window.h"
#include "app/window_messages.h"
#include "gfx/engine/display_setup.h"
#include "race/game_session.h"
#include "support/session_rig.h"
#include "vehicle/car.h"
#include "world/track_path.h"
#include "world/world.h"

namespace {

constexpr int kGreen = 4;

double Metres(int32_t v) { return v / 65536.0; }

// Over the ground, metres.
double Distance(const FixedVec& a, const FixedVec& b) {
  const double dx = Metres(a.x - b.x), dy = Metres(a.y - b.y);
  return std::sqrt(dx * dx + dy * dy);
}

// The heading of the car's forward axis, radians.
double Heading(const Car& car) { return std::atan2(-car.orientation.m[1], car.orientation.m[4]); }

// Mouse and keyboard control, mouse steering, in an 800 x 600 window; the
// settings and the cursor as they were afterwards.
struct MouseDriving {
  MouseDriving()
      : type(CfgControlType), steerKB(CfgSteerKB), rate(CfgThrBrkRate), curve(CfgMouseNonLinear),
        width(ScreenWidth), height(ScreenHeight), mouse(Mouse) {
    SetDefaultBindings();
    CfgControlType = 0;
    CfgSteerKB = 0;
    CfgThrBrkRate = 4.0f;
    CfgMouseNonLinear = 0.8f;
    ScreenWidth = 800;
    ScreenHeight = 600;
  }
  ~MouseDriving() {
    KeyState[Bindings.key[CONTROL_ACCELERATE]] = 0;
    CfgControlType = type;
    CfgSteerKB = steerKB;
    CfgThrBrkRate = rate;
    CfgMouseNonLinear = curve;
    ScreenWidth = width;
    ScreenHeight = height;
    Mouse = mouse;
  }
  int32_t type, steerKB;
  float rate, curve;
  int32_t width, height;
  MouseState mouse;
};

}  // namespace

TEST(StartRelease, EveryCarWaitsOnItsGridPlaceInFirstWithTheHandbrakeOn) {
  SessionRig rig;
  Race* race = rig.MakeRace(3);
  ASSERT_GE(rig.AddAiPlayer(), 0);
  ASSERT_TRUE(rig.LoadWorld());
  ASSERT_NE(rig.Start(), nullptr);
  ASSERT_EQ(CurrentWorld->lightState, 0);
  Car* cars[2] = {race->slots[0].car, race->slots[1].car};
  ASSERT_NE(cars[0], nullptr);
  ASSERT_NE(cars[1], nullptr);
  const FixedVec places[2] = {cars[0]->position, cars[1]->position};
  rig.HoldStill();  // no pedal at all for the local driver
  int frames = 0;
  while (CurrentWorld->lightState != kGreen && frames++ < 1000) {
    rig.Frame();
    if (CurrentWorld->lightState == kGreen) break;
    for (const Car* car : cars) {
      ASSERT_EQ(car->gear, 2) << "step " << rig.RaceClock();
      ASSERT_FLOAT_EQ(car->handbrakeFilter, 1.0f) << "step " << rig.RaceClock();
    }
  }
  ASSERT_EQ(CurrentWorld->lightState, kGreen);
  EXPECT_GE(rig.RaceClock(), 590);  // the whole countdown
  // A tyre grips by slipping a little: a few centimetres, never metres.
  for (int i = 0; i < 2; ++i) EXPECT_LT(Distance(cars[i]->position, places[i]), 0.15) << "car " << i;
  // Released in first: the handbrake is the driver's again.
  rig.Frame();
  EXPECT_EQ(cars[0]->gear, 2);
  EXPECT_FLOAT_EQ(cars[0]->handbrakeFilter, 0.0f);
}

TEST(StartRelease, MouseSteeringLeavesTheGridStraightWhereverTheCursorWaited) {
  SessionRig rig;
  MouseDriving mouse;  // over the rig's wheel and pedals
  rig.MakeRace(3);
  ASSERT_TRUE(rig.LoadWorld());
  GameSession* session = rig.Start();
  ASSERT_NE(session, nullptr);
  Car* car = rig.LocalCar();
  ASSERT_NE(car, nullptr);
  const int accelerate = Bindings.key[CONTROL_ACCELERATE];
  ASSERT_GE(accelerate, 0);
  // The driver waits with the throttle pressed and the cursor at the
  // window's left edge, then leaves the mouse alone.
  rig.script = [accelerate] {
    if (CurrentWorld->lightState != kGreen) Mouse.x = 0;
    KeyState[accelerate] = 1;
  };
  ASSERT_TRUE(rig.RunUntil([] { return CurrentWorld->lightState == kGreen; }, 1000));
  EXPECT_EQ(Mouse.x, ScreenWidth / 2);
  // The steps after green in the frame that turned it already go straight.
  EXPECT_EQ(car->controls.item[CC_STEER], 0x8000);
  EXPECT_FLOAT_EQ(car->steerTarget, 0.0f);
  const double heading = Heading(*car);
  const FixedVec from = car->position;
  for (int i = 0; i < 100; ++i) {  // 2 s
    rig.Frame();
    ASSERT_EQ(session->controls.item[CC_STEER], 0x8000) << i;
  }
  EXPECT_GT(car->speed, 5.0f);
  EXPECT_GT(Distance(car->position, from), 5.0);
  EXPECT_LT(std::fabs(Heading(*car) - heading), 0.035);  // 2 degrees
  EXPECT_GT(car->orientation.m[8], 0.99f);                // on its wheels
}

TEST(StartRelease, ACarPutBackBesideTheRoadInNeutralDrivesOffUnderFullThrottle) {
  SessionRig rig;
  rig.MakeRace(3);  // automatic shifting and clutch
  ASSERT_TRUE(rig.LoadWorld());
  ASSERT_NE(rig.Start(), nullptr);
  Car* car = rig.LocalCar();
  ASSERT_NE(car, nullptr);
  rig.HoldStill();
  ASSERT_TRUE(rig.RunUntil([] { return CurrentWorld->lightState == kGreen; }, 1000));
  // A car far off the road is put back beside it, on its outer edge, and
  // every placement leaves the car in neutral.
  const TrackPath& path = *CurrentWorld->drivingPath;
  const PathNode& node = path.nodes[(car->follower.node + 10) % path.nodeCount];
  car->pathOffset = node.outerHigh + 20.0f;
  car->PutBackOnPath(&node, 0);
  ASSERT_EQ(car->gear, 1);
  for (int i = 0; i < 25; ++i) rig.Frame();  // it settles, still in neutral
  EXPECT_EQ(car->gear, 1);
  EXPECT_LT(car->speed, 0.5f);
  EXPECT_GT(car->pathOffset, node.roadHigh);
  const FixedVec from = car->position;
  rig.script = [] {
    Bindings.steer = 0.0f;
    Bindings.throttle = 1.0f;
    Bindings.brake = 0.0f;
  };
  ASSERT_TRUE(rig.RunUntil([car] { return car->speed > 3.0f; }, 400)) << "gear " << car->gear << " engine "
                                                                      << car->engine.speed;
  EXPECT_GE(car->gear, 2);
  for (int i = 0; i < 100; ++i) rig.Frame();  // 2 s more
  EXPECT_GT(car->speed, 5.0f);
  EXPECT_GT(Distance(car->position, from), 10.0);
}
