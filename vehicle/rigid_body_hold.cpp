// The depth hold of a body's contacts with the static world.
#include "vehicle/physics_body.h"
#include "vehicle/physics_float_ops.h"

void PhysicsBody::HoldDeepContacts(float depthLimit) {
  if (!(mass > 0.0f)) return;
  const float inverseMass = 1.0f / mass;
  for (int32_t i = 0; i < pointCount; ++i) {
    ContactPoint& p = points[i];
    if (!p.inContact || p.previousDepth <= depthLimit) continue;
    // The static world only (a body that may move takes the push itself),
    // and of it only walls and barriers: faces more sideways than up.
    if (p.ray.partner && p.ray.partner->movable) continue;
    const FloatVec n = p.normal;
    if (n.z * n.z >= 0.5f) continue;
    const FloatVec r = MulVec(orientation, p.localPosition);
    const FloatVec omega = AngularVelocity(&orientation);
    const float approach = Dot(velocity + Cross(omega, r), n);
    if (approach >= 0.0f) continue;
    // The impulse along n that brings the point's normal velocity to 0:
    // 1 / (1/m + n . ((I^-1 (r x n)) x r)), the inverse inertia in world axes.
    const FloatVec rn = Cross(r, n);
    const FloatVec turn = MulVec(orientation, MulVec(inverseInertia, MulTransposedVec(orientation, rn)));
    const float resistance = inverseMass + Dot(n, Cross(turn, r));
    if (!(resistance > 0.0f)) continue;
    const float j = -approach / resistance;
    velocity += n * (j * inverseMass);
    angularMomentum += rn * j;
  }
}
