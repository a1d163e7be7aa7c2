// ActiveSet: the bodies that take part in the physics step of a race, and
// the step itself.
//
// One 10 ms step: every car handles its reset request and refreshes its
// wake, every body predicts its pose; the broad phase wakes the resting
// world bodies that a body of the set comes near into the set; every body
// collides with the track and with the other bodies; the cars exchange
// slipstream; every body is integrated; once per race second knocked
// world objects are settled and restored; asleep bodies and world bodies
// that flew out of the height band leave the set.
#pragma once
#include <cstdint>

class PhysicsBody;
class Car;

constexpr int ACTIVE_SET_MAX = 64;
// A set that shrank to this size arms the crowding warning again.
constexpr int ACTIVE_SET_REARM = 16;

struct ActiveSet {
  int32_t warningArmed;                   // 1 while "Too many physics objects" may be shown
  int32_t count;                          // bodies in the set, 0..64
  PhysicsBody* bodies[ACTIVE_SET_MAX];    // in insertion order

  // No bodies, warning disarmed.
  void Clear();

  // Arms the warning, empties the set and appends the car of every player
  // slot of the current race that has one, in slot order.
  void AddRaceCars();

  // Appends the body. Returns 0 without change when the set already holds
  // 64 bodies or holds this body already, else 1.
  int Add(PhysicsBody* body);

  // Removes the first entry equal to the body, later entries moving down
  // one place; 1 when found, else 0.
  int Remove(PhysicsBody* body);

  // Removes the entry at the index; the last entry takes its place.
  void RemoveAt(int32_t index);

  // 1 when the body is in the set.
  int Contains(const PhysicsBody* body) const;

  // Makes this set the one that collision code consults; ClearCurrent
  // clears that pointer.
  void MakeCurrent();
  static void ClearCurrent();

  // One physics step of 0.01 s. lastStepOfFrame is 1 on the last step the
  // frame runs (the stepping car then rebuilds its list of nearby objects).
  void Step(int lastStepOfFrame);
};

// The set that body-against-body collision consults; null when no race runs.
extern ActiveSet* CurrentActiveSet;

// The car whose world collisions are being computed, else null.
extern Car* SteppingCar;

// Slipstream: growth of the wake's half-width per m/s (0.02), growth of its
// half-length and backward offset per m/s (0.1), strength (0.4). A host
// replaces all three at once.
extern float SlipstreamConstants[3];

// Length of one physics step, s.
constexpr float PHYSICS_STEP = 0.01f;
