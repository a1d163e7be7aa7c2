// The motion of a rigid body through one step: the begin-step prediction,
// the contact states, the sub-stepped penalty forces and integration, the
// sleep test of world bodies and the fold of the displacement.
#include "vehicle/contact_surface.h"
#include "vehicle/physics_body.h"
#include "vehicle/physics_float_ops.h"
#include "vehicle/race_link.h"
#include "vehicle/world_link.h"

namespace {

constexpr int SUB_STEPS = 20;
constexpr float SUB_STEP_FRACTION = 0.05f;   // 1 / SUB_STEPS
constexpr float SMALLEST_ROTATION = 0.00001f;  // rad; below it the orientation is kept
constexpr float SLEEP_SPEED_SQUARED = 0.0004f;   // (m/s)^2
constexpr float MAX_PENETRATION_RATE = 4.0f;     // m/s, in the damping term

// The rotation by the angle vector (its length in radians about its
// direction) applied before the orientation; the orientation itself when
// the angle is too small.
FloatMatrix Rotated(const FloatMatrix& orientation, FloatVec theta) {
  float angle = LengthOf(theta);
  if (!(angle > SMALLEST_ROTATION)) return orientation;
  FloatMatrix rotation;
  float r = 1.0f / angle;
  AxisAngleMatrix(&rotation, theta.x * r, theta.y * r, theta.z * r, angle);
  return MulMatrices(rotation, orientation);
}

// One Newton step toward the nearest rotation, R (3 I - R^T R) / 2: the
// products of the sub-steps' rotations slowly lose their unit length and
// right angles in float arithmetic, and a long tumble would otherwise
// stretch and shear the body.
void KeepOrthonormal(FloatMatrix* r) {
  const float* m = r->m;
  FloatMatrix rtr;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) rtr.m[3 * i + j] = m[i] * m[j] + m[3 + i] * m[3 + j] + m[6 + i] * m[6 + j];
  for (int e = 0; e < 9; ++e) rtr.m[e] = (e % 4 == 0 ? 1.5f : 0.0f) - 0.5f * rtr.m[e];
  *r = MulMatrices(*r, rtr);
}

FloatVec Mix(FloatVec previous, FloatVec next, float b, float a) { return previous * b + next * a; }

}  // namespace

FloatVec PhysicsBody::AngularVelocity(const FloatMatrix* frame) const {
  // omega = R x I^-1 x R^T x L
  return MulVec(*frame, MulVec(inverseInertia, MulTransposedVec(*frame, angularMomentum)));
}

void PhysicsBody::BeginStep(float dt) {
  if (!awake && !woken) {
    for (int32_t i = 0; i < pointCount; ++i) {
      points[i].ray.surface = nullptr;
      points[i].ray.partner = nullptr;
    }
    return;
  }
  woken = 0;
  float inverseMass = mass > 0.0f ? 1.0f / mass : 0.0f;
  velocity += impulse * inverseMass;
  impulse = FloatVec{0.0f, 0.0f, 0.0f};
  angularMomentum += angularImpulse;
  angularImpulse = FloatVec{0.0f, 0.0f, 0.0f};

  FixedVec step = ToFixed(velocity * dt);
  predictedPosition = AddHeld(position, step);
  predictedOrientation = Rotated(orientation, AngularVelocity(&orientation) * dt);
  displacement = FloatVec{0.0f, 0.0f, 0.0f};

  for (int32_t i = 0; i < pointCount; ++i) {
    FixedVec o = ToFixed(MulVec(predictedOrientation, points[i].localPosition));
    ContactRay& ray = points[i].ray;
    ray.Clear();
    ray.point = AddHeld(predictedPosition, o);
    ray.offset = o;
  }
  for (int32_t f = 0; f < faceCount; ++f) faces[f].worldNormal = MulVec(predictedOrientation, faces[f].localNormal);
}

void PhysicsBody::PrepareContacts() {
  int walls = 0;
  for (int32_t i = 0; i < pointCount; ++i) {
    ContactPoint& p = points[i];
    ContactRay& ray = p.ray;
    if (ray.fraction <= 0) {
      p.state = 0;
      continue;
    }
    if (p.inContact) {
      p.previousPlanePoint = p.newPlanePoint;
      p.previousNormal = p.newNormal;
      p.previousWeight = p.newWeight;
    } else {
      // A new contact starts from where the point is, with no friction.
      // The anchor of a point out of contact follows the point at every
      // sub-step, but a body that has not stepped since its motion was
      // reset (a car just placed, a world body resting since it was made)
      // holds a cleared anchor, the centre of mass: the point's present
      // offset is taken instead, the same place for every other body.
      p.anchor = MulVec(orientation, p.localPosition);
      p.previousWeight = 0.0f;
      p.previousPlanePoint = p.anchor;
      p.previousNormal = ray.hitNormal;
    }
    p.newPlanePoint = FixedDifference(ray.hit, position);
    p.newWeight = 1.0f;
    p.newNormal = ray.hitNormal;

    if (ray.partner && (awake || ray.partner->awake)) {
      if (movable) woken = 1;
      if (ray.partner->movable) ray.partner->woken = 1;
      p.state = 1;
    } else if (ray.surface) {
      p.state = static_cast<uint8_t>((ray.surface->flags & 1) + 1);
      if (ray.surface->kind == SURFACE_KIND_WALL || ray.surface->kind == SURFACE_KIND_WALL_2) ++walls;
    } else {
      p.state = 1;
    }
  }
  if (walls > 2) TellRaceWallsTouched();
}

void PhysicsBody::ApplyContactForces(float h, int subStep) {
  // The pose is read into locals once: the writes to the points below
  // would otherwise make the compiler read it again for every point.
  const FloatMatrix frame = orientation;
  const FloatVec moved = displacement;
  const int32_t count = pointCount;
  for (int32_t i = 0; i < count; ++i) {
    ContactPoint& p = points[i];
    if (p.state == 0) {
      // Nothing else changes these values of a point without a contact
      // within the step, and only the last sub-step's anchor is ever read.
      if (subStep & CONTACT_SUB_STEP_FIRST) {
        p.sliding = 0;
        p.force = FloatVec{0.0f, 0.0f, 0.0f};
        p.previousDepth = 0.0f;
        p.inContact = 0;
      }
      if (subStep & CONTACT_SUB_STEP_LAST) p.anchor = MulVec(frame, p.localPosition) + moved;
      continue;
    }
    p.sliding = 0;
    // The point's offset from the step's start position.
    FloatVec P = MulVec(frame, p.localPosition) + moved;
    const float d = Dot(p.planePoint - P, p.normal);
    if (d <= 0.0f) {
      p.force = FloatVec{0.0f, 0.0f, 0.0f};
      p.previousDepth = 0.0f;
      p.inContact = 0;
      p.anchor = P;
      continue;
    }
    FloatVec Q = P + p.normal * d;  // the point moved onto the contact plane

    PhysicsBody* partner = p.ray.partner;
    float k = stiffness;
    float c = damping;
    if (partner) {
      if (partner->stiffness < k) k = partner->stiffness;
      if (partner->damping < c) c = partner->damping;
    }

    float rate = (d - p.previousDepth) / h;
    if (rate < -MAX_PENETRATION_RATE) rate = -MAX_PENETRATION_RATE;
    if (rate > MAX_PENETRATION_RATE) rate = MAX_PENETRATION_RATE;
    float N = c * rate + k * d;
    p.previousDepth = d;
    p.force = p.normal * N;

    // Friction: a spring to the anchor, limited to the Coulomb force.
    FloatVec T = (p.anchor - Q) * k;
    float L = p.weight * friction * N;
    if (L * L < 0.0001f) {
      p.anchor = Q;
      T = FloatVec{0.0f, 0.0f, 0.0f};
    } else {
      float t2 = Dot(T, T);
      if (t2 > L * L) {
        T = T * (L / SimSqrt(t2));
        p.anchor = Q + T * (1.0f / k);
        p.sliding = 1;
      }
    }
    p.force += T;

    if (partner) {
      FloatVec given = p.force * (-h);
      partner->impulse += given;
      FloatVec lever = FixedDifference(p.ray.point, partner->predictedPosition);
      partner->angularImpulse += Cross(lever, given);
    }
    p.inContact = 1;
  }
}

void PhysicsBody::Step(float dt, float gravity) {
  float h = dt * SUB_STEP_FRACTION;
  FloatVec wind = WorldWind();
  FloatVec air = velocity - wind;
  FloatVec drag = air * (-LengthOf(air));

  for (int k = 0; k < SUB_STEPS; ++k) {
    float a = static_cast<float>(k) * SUB_STEP_FRACTION;
    float b = static_cast<float>(SUB_STEPS - k) * SUB_STEP_FRACTION;
    if (awake) {
      displacement += velocity * h;
      orientation = Rotated(orientation, AngularVelocity(&orientation) * h);
    }
    for (int32_t i = 0; i < pointCount; ++i) {
      ContactPoint& p = points[i];
      if (p.state == 0) continue;
      p.normal = Mix(p.previousNormal, p.newNormal, b, a);
      p.planePoint = Mix(p.previousPlanePoint, p.newPlanePoint, b, a);
      p.weight = p.previousWeight * b + p.newWeight * a;
    }
    ApplyContactForces(h, (k == 0 ? CONTACT_SUB_STEP_FIRST : 0) | (k == SUB_STEPS - 1 ? CONTACT_SUB_STEP_LAST : 0));
    if (awake || woken) {
      force = drag + FloatVec{0.0f, 0.0f, mass * gravity};
      torque = FloatVec{0.0f, 0.0f, 0.0f};
      for (int32_t i = 0; i < pointCount; ++i) {
        const ContactPoint& p = points[i];
        if (!p.inContact) continue;
        force += p.force;
        torque += Cross(p.anchor - displacement, p.force);
      }
      velocity += force * (h / mass);
      angularMomentum += torque * h;
    }
  }

  if (owner) {
    bool moving = Dot(velocity, velocity) > SLEEP_SPEED_SQUARED;
    if (awake && !moving) {
      // Asleep where the step began: the displacement is dropped.
      awake = 0;
      predictedOrientation = orientation;
      displacement = FloatVec{0.0f, 0.0f, 0.0f};
      WorldBodyFellAsleep(owner);
    } else if (!awake && moving) {
      awake = 1;
      TellRaceObjectKnocked(&position, radius);
      WorldBodyWoke(owner);
    }
    if (!awake) {
      velocity = FloatVec{0.0f, 0.0f, 0.0f};
      angularMomentum = FloatVec{0.0f, 0.0f, 0.0f};
      impulse = FloatVec{0.0f, 0.0f, 0.0f};
      angularImpulse = FloatVec{0.0f, 0.0f, 0.0f};
    }
  }
  if (awake) {
    KeepOrthonormal(&orientation);
    ApplyDisplacement();
  }
}

void PhysicsBody::ApplyDisplacement() {
  FixedVec moved = ToFixed(displacement);
  position = AddHeld(position, moved);
  for (int32_t i = 0; i < pointCount; ++i) {
    points[i].anchor -= displacement;
    points[i].newPlanePoint -= displacement;
  }
}
