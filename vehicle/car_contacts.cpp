// The car's part in the contact passes of the physics step: each operation
// does the body's own work for the hull and then the same for each wheel's
// ground ray. Also the distance count, the start of lap timing and the
// dead reckoning of a remote car between packets.
#include "base/sim_math.h"
#include "vehicle/car.h"
#include "vehicle/contact_object.h"
#include "vehicle/contact_surface.h"
#include "vehicle/grip_table.h"
#include "vehicle/physics_float_ops.h"
#include "vehicle/world_link.h"

namespace {

constexpr int32_t ODOMETER_WRAP = 0x8000000;  // 2048 m in 1/65536 m
constexpr int32_t STALE_STEPS = 200;

FixedVec Add(FixedVec a, FixedVec b) { return AddHeld(a, b); }

// Adds round(component x 65536) of the metres to each component.
void FixedVecAddFloat(FixedVec* v, FloatVec f) {
  *v = AddHeld(*v, FixedVec{SimRound(f.x * 65536.0f), SimRound(f.y * 65536.0f), SimRound(f.z * 65536.0f)});
}

}  // namespace

void Car::BeginStep(float dt) {
  airVelocity = WorldWind();
  if (!collides) return;
  PhysicsBody::BeginStep(dt);
  const FloatMatrix& P = predictedOrientation;
  const FixedVec down{SimRound(-P.m[2] * 65536.0f), SimRound(-P.m[5] * 65536.0f), SimRound(-P.m[8] * 65536.0f)};
  for (int32_t i = 0; i < wheelCount; ++i) {
    Wheel& w = wheels[i];
    FloatVec mount{w.centreOfMassOffset.x, w.centreOfMassOffset.y, w.rideHeight - centre.z};
    mount += w.suspensionDirection * w.compression;
    FixedVec at = Add(ToFixed(MulVec(P, mount)), predictedPosition);
    FixedVecAddFloat(&at, MulVec(MulMatrices(P, SteerMatrixOf(&w)), w.centreOffset));
    at = Add(at, FixedVec{down.x >> 6, down.y >> 6, down.z >> 6});
    // The ray ends 1/64 m below the tyre's lowest point and starts 1 m
    // above its end.
    w.contactRay.Clear();
    w.contactRay.point = at;
    w.contactRay.offset = down;
  }
}

void Car::CollectContacts(ContactObject* object) {
  PhysicsBody::CollectContacts(object);
  for (int32_t i = 0; i < wheelCount; ++i) {
    Wheel& w = wheels[i];
    if (w.queryExtras[1] != 0) {
      w.queryExtras[1] -= stepDistance;
      if (w.queryExtras[1] < 0) w.queryExtras[1] = 0;
    }
    object->ContactQuery(&w.contactRay.point, &w.contactRay.offset, &w.contactRay, &w.queryExtras[0],
                         &w.queryExtras[1], &w.queryExtras[2]);
  }
}

void Car::CollideWithBody(PhysicsBody* other, const FixedVec* delta) {
  PhysicsBody::CollideWithBody(other, delta);
  for (int32_t i = 0; i < wheelCount; ++i) {
    Wheel& w = wheels[i];
    if (w.contactRay.fraction != 0) continue;
    ContactPoint probe{};
    probe.ray = w.contactRay;
    TestPointAgainstHull(&probe, other);
    w.contactRay = probe.ray;
  }
}

void Car::ResetContacts() {
  PhysicsBody::ResetContacts();
  for (int32_t i = 0; i < wheelCount; ++i) wheels[i].contactRay.HitGroundPlane();
}

void Car::PrepareContacts() {
  PhysicsBody::PrepareContacts();
  for (int32_t i = 0; i < wheelCount; ++i) {
    Wheel& w = wheels[i];
    ContactRay& ray = w.contactRay;
    if (ray.fraction <= 0) {
      w.contactFound = 0;
      continue;
    }
    if (w.inContact) {
      w.planePoints[0] = w.planePoints[1];
      w.normals[0] = w.normals[1];
      w.weights[0] = w.weights[1];
    }
    w.planePoints[1] = FixedDifference(ray.hit, position);
    w.normals[1] = ray.hitNormal;
    if (!w.inContact) {
      // A first contact starts from itself: nothing sweeps in from old data.
      w.planePoints[0] = w.planePoints[1];
      w.normals[0] = w.normals[1];
      w.weights[0] = w.weights[1];
    }
    int kind = ray.surface ? ray.surface->kind : 0;
    if (kind < 0 || kind >= GRIP_SURFACE_KINDS) kind = 0;
    w.surfaceKind = kind;
    int tyre = axles[w.axleIndex ? 1 : 0].tyreType;
    if (tyre < 0 || tyre >= GRIP_TYRE_TYPES) tyre = 0;
    w.weights[1] = GripTable[tyre].grip[kind];
    w.contactFound = 1;
  }
}

void Car::ApplyDisplacement() {
  if (outOfWorld == 1) return;
  const float moved = LengthOf(displacement);
  stepDistance = SimRound(moved * 65536.0f);
  if (!remote) {
    if (!firstCrossing) lapDistance += moved;
    odometer += stepDistance;
    if (odometer >= ODOMETER_WRAP) {
      odometer -= ODOMETER_WRAP;
      uint16_t metres = 2048;
      if (odometer >= ODOMETER_WRAP) {  // one step drove more than is reported
        metres = 0xFFFF;
        odometer = 0;
      }
      ReportFullStretch(metres);
    }
  }
  const FloatVec d = displacement;
  PhysicsBody::ApplyDisplacement();
  for (int32_t i = 0; i < wheelCount; ++i) {
    wheels[i].contactCentre -= d;
    wheels[i].anchorPoint -= d;
    wheels[i].planePoints[1] -= d;
  }
}

void Car::Extrapolate() {
  if (stepCounter - lastPacketStep > STALE_STEPS) {
    stale = 1;
    collides = 0;
    packetAge = static_cast<float>(stepCounter - lastPacketStep) * 0.01f;
  }
  if (!collides) return;
  position = AddHeld(position, FixedVec{SimRound(velocity.x * 655.36f), SimRound(velocity.y * 655.36f),
                                        SimRound(velocity.z * 655.36f)});
}
