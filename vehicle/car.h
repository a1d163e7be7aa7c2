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
#include "vehicle/animation.h"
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

// Definition flags of the seats.
constexpr int32_t CAR_FRONT_PASSENGER_SEAT = 0x100;
constexpr int32_t CAR_REAR_SEATS = 0x400;
constexpr int CAR_PASSENGER_PLACES = 4;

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

  // --- Driver and passengers (vehicle/driver_animation.cpp) ---------------

  // Loads what the car lacks: nothing but FreeOccupantAnims when the human
  // model is not loaded; nothing when the driver figure is negative or the
  // driver already has a pose (a figure beyond the model's becomes 0); the
  // driver with "steer", then the passengers with "sit": place 1 with the
  // front-seat flag, the driver more than 0.2 m off the centre line and
  // bits 0-1 of the setup's passenger byte set; places 2-4 with the
  // rear-seats flag and their two bits set (1 or 3 male, 2 female).
  void LoadOccupantAnims();

  // A pose for the figure, its bones the first frame of the animation
  // "data\move\<name>_<code><_F for a body other than 0>.ban". A missing or
  // refused file shows "Can't load anim :" and the path once, and the rest
  // pose is used. For the driver the animation stays as the car's shared
  // driver animation, the pose becomes the driver's and is posed once at
  // steering 0, and null is returned; a passenger's pose is returned.
  OccupantPose* LoadOccupantAnim(int figure, const char* name, int driver);

  // Frees the driver's pose, the shared driver animation and the four
  // passenger poses; each pointer null.
  void FreeOccupantAnims();

  // Poses the driver's skeleton from the shared driver animation at the
  // present steering angle and stores it in the driver's pose; the head
  // (first bone) position in metres goes to *head when given. Nothing
  // without a driver pose or animation (vehicle/car_pose_driver.cpp).
  void PoseDriver(FloatVec* head);

  OccupantPose* driverPose = nullptr;      // owned
  int32_t driverFigure = -1;               // human model figure; -1 none
  Anim* driverAnim = nullptr;              // the shared steering animation, owned
  char codeText[8] = {};                   // the car's short code, e.g. "AB"
  OccupantPose* passengers[CAR_PASSENGER_PLACES] = {};  // front seat, then the three rear places; owned
  // Read by the occupant loading (the definition and setup fill them).
  int32_t definitionFlags = 0;             // CAR_FRONT_PASSENGER_SEAT, CAR_REAR_SEATS
  float driverPosition[3] = {};            // the driver's seat, car frame, m (x lateral)
  uint8_t setupPassengers = 0;             // the current setup's passenger byte: 2 bits per place
  float steerAngle = 0.0f;                 // radians, positive to the left
  float maximumLock = 0.5f;                // the setup's maximum lock, radians

  ~Car() override;
};
