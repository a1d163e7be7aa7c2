// Car: the player car, a PhysicsBody of kind 1. This is the least form the
// physics world step needs: the controls' reset request, the follower, the
// wake and air velocity of the slipstream, the step counter and lap-timing
// start, the engine restart, the list of nearby track objects and the time
// penalty. Its motion is the rigid-body step of its hull.
#pragma once
#include <cstdint>

#include "app/fixed_math.h"
#include "vehicle/engine.h"
#include "vehicle/physics_body.h"
#include "world/follower.h"

struct PathNode;
class WorldObject;

// Items of CarControls, each an unsigned 16-bit value.
constexpr int CONTROL_RESET_REQUEST = 6;
constexpr int CAR_CONTROL_ITEMS = 16;

struct CarControls {
  uint16_t items[CAR_CONTROL_ITEMS];
};

// The car's wake, refreshed every step from its motion.
struct CarWake {
  FloatVec velocity;   // copy of the car's velocity, m/s
  float halfWidth;     // m
  float halfLength;    // m
  float offset;        // backward offset of the wake's centre, m
};

constexpr int CAR_NEARBY_MAX = 64;

class Car : public PhysicsBody {
 public:
  int GetKind() override;

  // Sets the air velocity to the world's wind (none without a world), then
  // begins the step as every body does.
  void BeginStep(float dt) override;

  // Wake velocity = velocity; half-width 1 + c0 x speed; half-length
  // 2 + c1 x speed; offset c1 x speed (c0, c1 the first two slipstream
  // constants, speed in m/s).
  void PrepareWake();

  // Motion and contacts reset, turned to the heading (radians) about z,
  // left where it stands.
  void PlaceOnGround(float heading, int probeFlag);

  // Motion and contacts reset, placed at the node and turned along its
  // direction.
  void PutBackOnPath(const PathNode* node, int probeFlag);

  // Adds the seconds to the car's time penalty.
  void AddTimePenalty(int seconds);

  // The track objects near the car, rebuilt on each frame's last step.
  void ClearNearbyObjects();
  void AddNearbyObject(WorldObject* object);

  CarControls controls{};
  Follower follower;
  Engine engine;
  int32_t stepCounter = 0;       // physics steps taken
  FloatVec airVelocity{};        // air velocity drag is measured against, m/s
  CarWake wake{};
  int32_t raceStartStep = 0;     // step at which an autocross start releases the car
  int32_t lapStartStep = 0;      // step at which the lap began
  int32_t nextCheckpoint = 0;
  uint8_t lineFlag = 0;          // the lap timing has started
  int32_t timePenalty = 0;       // penalty, hundredths of a second
  int32_t nearbyCount = 0;
  WorldObject* nearby[CAR_NEARBY_MAX]{};
};
