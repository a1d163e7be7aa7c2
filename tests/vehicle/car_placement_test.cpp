/*
 * Checks how a car is set down in the world: the heading it takes, the height it gets and how it
 * is moved clear of a wall, along with a fresh car's defaults, its player flags and its wheel
 * meshes. The placement tests set a position, call PlaceOnGround and read the car back. Where
 * ground or an obstacle is needed, small objects in an empty world answer the contact query by
 * plain arithmetic, so the expected shifts can be worked out by hand.
 */
#include <cmath>
#include "base/sim_math.h"
#include <memory>

#include "car_test_support.h"
#include "physics_test_bodies.h"
#include "gfx/mesh_object.h"
#include "vehicle/physics_contact.h"
#include "world/world_object.h"

namespace {


// Turns 16.16 fixed point into metres: 98304 gives 1.5. The result is exact below 256 m, where the
// raw number still fits a float's 24 bits, so tolerances of a few 65536ths are meaningful.
float Metres(int32_t fixed) { return static_cast<float>(fixed) / 65536.0f; }

TEST(CarObject, AFreshCarHasItsDefaults) {
  Car car;
  EXPECT_EQ(car.mass, 1200.0f);
  EXPECT_EQ(car.gear, 1);
  EXPECT_EQ(car.requestedGear, 1);
  EXPECT_EQ(car.plateHandle, -1);
  EXPECT_EQ(car.driverFigure, -1);
  EXPECT_STREQ(car.carCode, "XX");
  // The middle of the unsigned 16-bit range is straight ahead; zero would be one end of the
  // steering.
  EXPECT_EQ(car.controls.item[CC_STEER], 0x8000);
  EXPECT_EQ(car.controls.item[CC_GEAR], 255);
  EXPECT_EQ(car.controls.item[CC_THROTTLE], 0);
  EXPECT_EQ(car.gearSlotCount, 7);
  EXPECT_EQ(car.driveType, 3);
  EXPECT_EQ(car.friction, 0.5f);
  EXPECT_EQ(car.axles[1].tyreWidth, 0.205f);
  EXPECT_EQ(car.axles[0].radiusStep, 0.005f);
  EXPECT_EQ(car.pointCount, 0);
  EXPECT_EQ(car.movable, 1);
  EXPECT_EQ(car.awake, 1);
}

// A fixed test object: only its contact query matters.
class FixedObject : public WorldObject {
 public:
  void Load(WorldReader*, int) override {}
  void GetPosition(FixedVec* position, uint32_t* heading) override {
    *position = FixedVec{0, 0, 0};
    *heading = 0;
  }
  void SetPosition(const FixedVec*, uint32_t) override {}
  int GetType() override { return OBJ_SURFACE; }
  void ComputeBounds() override {}
  bool IsGround() override { return true; }
};

// A wall filling y >= the given y for x from fromX on: a segment that ends
// past the plane hits it, its fraction the part of the offset beyond it.
class Wall : public FixedObject {
 public:
  Wall(float y, float fromX) : wallY_(static_cast<Fixed>(y * 65536.0f)) {
    // FindContact does not look at x, so the wall's start at fromX rests on these bounds alone.
    // The empty ComputeBounds leaves them as set here.
    minX = static_cast<Fixed>(fromX * 65536.0f);
    maxX = 64 << 16;
    minY = 0;
    maxY = 64 << 16;
  }
  int FindContact(const FixedVec* point, const FixedVec* offset, ContactHit* hit, int32_t*, int32_t*,
                  int32_t*) override {
    // The point is the segment's end and point minus offset its start. A hit needs the start in
    // front of the plane and the end strictly behind it.
    if (offset->y <= 0 || point->y <= wallY_ || point->y - offset->y >= wallY_) return 0;
    // Widened to 64 bits because the shift would overflow 32 bits once the point is half a metre
    // past the plane.
    const int64_t fraction = (static_cast<int64_t>(point->y - wallY_) << 16) / offset->y;
    // Only a deeper hit replaces the one already held, so the result does not depend on the order
    // in which objects are asked.
    if (fraction <= hit->depth) return 0;
    hit->depth = static_cast<int32_t>(fraction);
    hit->position = FixedVec{point->x, wallY_, point->z};
    hit->normal[0] = 0.0f;
    hit->normal[1] = -1.0f;
    hit->normal[2] = 0.0f;
    return 1;
  }

 private:
  Fixed wallY_;
};

// A level floor at a height over the whole grid.
class Floor : public FixedObject {
 public:
  explicit Floor(float z) : z_(static_cast<Fixed>(z * 65536.0f)) {
    minX = minY = 0;
    maxX = maxY = 64 << 16;
  }
  int FindContact(const FixedVec* point, const FixedVec* offset, ContactHit* hit, int32_t*, int32_t*,
                  int32_t*) override {
    // Answers straight downward segments only, so a sideways probe towards a corner never hits the
    // floor.
    if (offset->x || offset->y || offset->z >= 0) return 0;
    const Fixed top = point->z - offset->z;
    if (point->z >= z_ || top < z_) return 0;
    // The part of the segment below the floor: from z 6 down to 2 with the floor at 3, it is 1/4,
    // or 16384.
    const int32_t fraction = static_cast<int32_t>((static_cast<int64_t>(z_ - point->z) << 16) / -offset->z);
    if (fraction <= hit->depth) return 0;
    hit->depth = fraction;
    hit->position = FixedVec{point->x, point->y, z_};
    hit->normal[0] = hit->normal[1] = 0.0f;
    hit->normal[2] = 1.0f;
    return 1;
  }

 private:
  Fixed z_;
};

using CarPlacement = CarTest;

TEST_F(CarPlacement, HeadingTurnsTheForwardAxis) {
  const struct {
    float heading;
    FloatVec forward;
  } cases[] = {{0.0f, {0, 1, 0}}, {kPi / 2.0f, {-1, 0, 0}}, {kPi, {0, -1, 0}}, {-kPi / 2.0f, {1, 0, 0}}};
  for (const auto& c : cases) {
    Car car;
    car.velocity = FloatVec{5.0f, 0.0f, 0.0f};
    car.gear = 4;
    car.PlaceOnGround(c.heading, 0);
    // The forward axis is the matrix's middle column, (-sin, cos, 0) of the heading, so a positive
    // heading turns the car left.
    EXPECT_NEAR(car.orientation.m[1], c.forward.x, 1e-6f) << c.heading;
    EXPECT_NEAR(car.orientation.m[4], c.forward.y, 1e-6f) << c.heading;
    EXPECT_NEAR(car.orientation.m[7], c.forward.z, 1e-6f) << c.heading;
    EXPECT_EQ(car.orientation.m[8], 1.0f);
    EXPECT_EQ(car.velocity.x, 0.0f);
    EXPECT_EQ(car.gear, 1);
  }
}

TEST_F(CarPlacement, OverEmptySpaceTheCentreStandsAtTheLowestTyrePlusFiveCentimetres) {
  Car car;
  ASSERT_EQ(LoadModel(&car, 0), 1);
  float d = 0.0f;
  for (int i = 0; i < car.wheelCount; ++i)
    d = std::max(d, car.centre.z - car.wheels[i].rideHeight + car.axles[car.wheels[i].axleIndex].tyreRadius);
  // A height far from the expected one, to show that placing replaces z instead of adding to it.
  car.position = FixedVec{0, 0, 77 << 16};
  car.PlaceOnGround(0.0f, 1);
  EXPECT_NEAR(Metres(car.position.z), d + 0.05f, 1.0f / 65536.0f);
  EXPECT_EQ(car.position.x, 0);
  EXPECT_EQ(car.viewSmoothing[2].value, Metres(car.position.z));
}

TEST_F(CarPlacement, AFloorRaisesTheCarAndAWallAtACornerPushesItBack) {
  auto world = MakeEmptyWorld();
  Floor floor(3.0f);
  Wall wall(21.44f, 10.05f);  // reaches the front right corner only
  AddSolidObject(world.get(), &floor);
  AddSolidObject(world.get(), &wall);
  CurrentWorld = world.get();

  Car car;
  car.halfWidth = 0.1f;
  car.frontExtent = 1.6f;
  car.position = FixedVec{10 << 16, 20 << 16, 4 << 16};
  // The front right corner (10.1, 21.6) lies 0.16 m past the wall along an
  // offset of (0.1, 1.6) (fraction 0.1): the car moves back by 0.1 + 0.1 / 16
  // of that offset, 0.17 m along y, and is clear after one pass.
  car.PlaceOnGround(0.0f, 1);
  EXPECT_NEAR(Metres(car.position.z), 3.05f, 2.0f / 65536.0f);
  EXPECT_NEAR(Metres(car.position.y), 20.0f - 0.17f, 3.0f / 65536.0f);
  // The push follows the line from the centre to the corner, not the wall's normal, so x moves
  // too: 0.10625 of 0.1 m.
  EXPECT_NEAR(Metres(car.position.x), 10.0f - 0.010625f, 3.0f / 65536.0f);
  EXPECT_EQ(car.orientation.m[8], 1.0f);
}

}  // namespace

namespace {

using CarPlayerFlags = CarTest;

TEST_F(CarPlayerFlags, OptionBitsAreCopiedAndTheSideSwapNeedsAnOffCentreDriver) {
  Car car;
  ASSERT_EQ(LoadModel(&car, 0), 1);  // the driver sits 0.38 m off centre
  EXPECT_EQ(car.ApplyPlayerFlags(0x1 | 0x2 | 0x40 | 0x200 | 0x100), 0x40);
  EXPECT_EQ(car.sideSwap, 1);
  EXPECT_EQ(car.drivingOptions, DRIVE_GEAR_CUT | DRIVE_BRAKE_HELP | DRIVE_AUTO_CLUTCH);
  EXPECT_FLOAT_EQ(car.steeringStiffness, 20000.0f * std::sqrt(car.mass / 1000.0f));
  EXPECT_FLOAT_EQ(car.steeringDamping, 200.0f * std::sqrt(car.mass / 1000.0f));
  // The second call shares no bits with the first, so options left over from it would show.
  EXPECT_EQ(car.ApplyPlayerFlags(0x8 | 0x10 | 0x80), 0);
  EXPECT_EQ(car.sideSwap, 0);
  EXPECT_EQ(car.drivingOptions, DRIVE_AUTO_SHIFT | DRIVE_FLEXIBLE_STEER | DRIVE_TRACTION_HELP);
  car.driverPosition.x = 0.1f;
  car.ApplyPlayerFlags(0x1);
  EXPECT_EQ(car.sideSwap, 0);
}

}  // namespace

namespace {

using CarWheelMeshes = CarTest;

TEST_F(CarWheelMeshes, EachAxleGetsTheSpokeRepeatedInTheSpokeColour) {
  Car car;
  ASSERT_EQ(LoadModel(&car, 0), 1);
  car.wheelObject.colours.entries[0].colour = Colour{1, 2, 3, 0};
  car.BuildWheelMeshes();
  for (const Axle& a : car.axles) {
    ASSERT_NE(a.hubMesh, nullptr);
    EXPECT_EQ(a.hubMesh->triangleCount, car.wheelObject.triangleCount * car.latheCount);
  }
  // Building also writes the spoke colour into the source object, over the 1, 2, 3 set above.
  EXPECT_EQ(car.wheelObject.colours.entries[0].colour.r, 170);
  car.BuildWheelMeshes();  // rebuilding replaces the meshes
  EXPECT_NE(car.axles[0].hubMesh, nullptr);
  InitObject3D(&car.wheelObject);  // an empty wheel object builds none
  car.BuildWheelMeshes();
  EXPECT_EQ(car.axles[0].hubMesh, nullptr);
  EXPECT_EQ(car.axles[1].hubMesh, nullptr);
}

}  // namespace
