#include "vehicle/car.h"

#include "app/sim_math.h"
#include "vehicle/active_set.h"
#include "vehicle/physics_float_ops.h"
#include "world/track_path.h"
#include "world/world.h"

int Car::GetKind() { return 1; }

void Car::BeginStep(float dt) {
  airVelocity = CurrentWorld ? FloatVec{CurrentWorld->wind[0], CurrentWorld->wind[1], CurrentWorld->wind[2]}
                             : FloatVec{0.0f, 0.0f, 0.0f};
  PhysicsBody::BeginStep(dt);
}

void Car::PrepareWake() {
  float speed = LengthOf(velocity);
  wake.velocity = velocity;
  wake.halfWidth = 1.0f + SlipstreamConstants[0] * speed;
  wake.halfLength = 2.0f + SlipstreamConstants[1] * speed;
  wake.offset = SlipstreamConstants[1] * speed;
}

namespace {

// The rotation by the heading about z: column 1 (forward) points along
// (-sin, cos).
FloatMatrix HeadingMatrix(float heading) {
  float c = SimCos(heading);
  float s = SimSin(heading);
  return FloatMatrix{{c, -s, 0.0f, s, c, 0.0f, 0.0f, 0.0f, 1.0f}};
}

}  // namespace

void Car::PlaceOnGround(float heading, int) {
  ResetMotion();
  orientation = HeadingMatrix(heading);
  predictedOrientation = orientation;
  predictedPosition = position;
}

void Car::PutBackOnPath(const PathNode* node, int) {
  ResetMotion();
  position = node->centre;
  // The heading that turns the forward axis (0, 1) onto the direction.
  orientation = HeadingMatrix(SimAtan2(-node->direction[0], node->direction[1]));
  predictedOrientation = orientation;
  predictedPosition = position;
}

void Car::AddTimePenalty(int seconds) { timePenalty += seconds * 100; }

void Car::ClearNearbyObjects() { nearbyCount = 0; }

void Car::AddNearbyObject(WorldObject* object) {
  if (nearbyCount < CAR_NEARBY_MAX) nearby[nearbyCount++] = object;
}
