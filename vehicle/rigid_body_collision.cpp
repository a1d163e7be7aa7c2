// The collision pass of a rigid body: the track objects near it, the
// ground plane where none is, and the other bodies of the active set.
#include "vehicle/active_set.h"
#include "vehicle/car.h"
#include "vehicle/contact_object.h"
#include "vehicle/physics_body.h"
#include "vehicle/physics_float_ops.h"
#include "vehicle/world_link.h"

int ResimulatingRemoteCar = 0;

namespace {

constexpr int NEAR_OBJECTS_MAX = 64;

// A 16.16 vector from a float one, rounded per axis.
FixedVec FixedNormal(FloatVec n) { return ToFixed(n); }

FixedVec Minus(const FixedVec& a, const FixedVec& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// The sign of ((b - a) x (x - a)) . n: the point x lies to the inner side
// of the edge a -> b.
bool InsideEdge(const FixedVec& a, const FixedVec& b, const FixedVec& x, const FixedVec& n) {
  FixedVec edge = Minus(b, a);
  FixedVec toPoint = Minus(x, a);
  FixedVec c;
  CrossProduct(&edge, &toPoint, &c);
  return DotProduct(&c, &n) > 0;
}

// Whether the bounding spheres about the predicted positions overlap.
bool SpheresOverlap(const PhysicsBody* a, const PhysicsBody* b) {
  FloatVec d = FixedDifference(b->predictedPosition, a->predictedPosition);
  float reach = a->radius + b->radius;
  return Dot(d, d) < reach * reach;
}

// What a body's rays were offered in its collision pass: the track objects
// near it, or the ground plane where none is, and the other bodies it met.
struct RayTargets {
  ContactObject* objects[NEAR_OBJECTS_MAX];
  int objectCount = 0;
  bool groundPlane = false;
  PhysicsBody* bodies[ACTIVE_SET_MAX];
  int bodyCount = 0;
};

// Offers the probe's ray (from point - offset to point) to every target;
// the deepest crossing stays in the ray.
void OfferRay(PhysicsBody* body, const RayTargets& targets, ContactPoint* probe) {
  ContactRay& ray = probe->ray;
  if (targets.groundPlane) ray.HitGroundPlane();
  for (int i = 0; i < targets.objectCount; ++i)
    targets.objects[i]->ContactQuery(&ray.point, &ray.offset, &ray, nullptr, nullptr, nullptr);
  for (int i = 0; i < targets.bodyCount; ++i) body->TestPointAgainstHull(probe, targets.bodies[i]);
}

// A ray runs from the predicted centre, so a body that moves further in one
// step than its hull reaches from its centre can carry the centre through
// a wall, a barrier or the ground between two steps: no ray crosses the
// surface then, and the body goes on through it. When the centre's own path
// over the step, from where it starts to where it is predicted, crosses a
// surface, every point that found nothing is tried once more along the path
// from the starting centre to the point's predicted place; the points that
// end behind the surface touch it there and hold the body on its near side.
void SweepThroughSurfaces(PhysicsBody* body, const RayTargets& targets) {
  ContactPoint centre{};
  centre.ray.point = body->predictedPosition;
  centre.ray.offset = Minus(body->predictedPosition, body->position);
  OfferRay(body, targets, &centre);
  if (centre.ray.fraction <= 0) return;
  for (int32_t i = 0; i < body->pointCount; ++i) {
    ContactRay& ray = body->points[i].ray;
    if (ray.fraction > 0) continue;
    ContactPoint probe{};
    probe.ray.point = ray.point;
    probe.ray.offset = Minus(ray.point, body->position);
    OfferRay(body, targets, &probe);
    if (probe.ray.fraction <= 0) continue;
    // The ray keeps its own offset from the predicted centre.
    probe.ray.offset = ray.offset;
    ray = probe.ray;
  }
}

}  // namespace

void PhysicsBody::CollectContacts(ContactObject* object) {
  for (int32_t i = 0; i < pointCount; ++i) {
    ContactRay& ray = points[i].ray;
    object->ContactQuery(&ray.point, &ray.offset, &ray, nullptr, nullptr, nullptr);
  }
}

void PhysicsBody::ResetContacts() {
  for (int32_t i = 0; i < pointCount; ++i) points[i].ray.HitGroundPlane();
}

void PhysicsBody::CollideWithBody(PhysicsBody* other, const FixedVec* delta) {
  for (int32_t i = 0; i < pointCount; ++i) {
    if (DotProduct(&points[i].ray.offset, delta) > 0) TestPointAgainstHull(&points[i], other);
  }
}

void PhysicsBody::TestPointAgainstHull(ContactPoint* contact, PhysicsBody* other) {
  ContactRay& ray = contact->ray;
  for (int32_t f = 0; f < other->faceCount; ++f) {
    const HullFace& face = other->faces[f];
    FixedVec n = FixedNormal(face.worldNormal);
    Fixed t = DotProduct(&ray.offset, &n);
    if (t >= -64) continue;  // the ray does not run into the face
    const FixedVec& c0 = face.corners[0]->ray.point;
    FixedVec fromCorner = Minus(ray.point, c0);
    Fixed D = DotProduct(&fromCorner, &n);
    if (!(D < 0 && t < D)) continue;  // point behind the face, centre in front of it
    int32_t fraction = static_cast<int32_t>(static_cast<int64_t>(D) * 65536 / t);
    if (fraction <= ray.fraction) continue;
    FixedVec back;
    ScaleVec(&ray.offset, fraction, &back);
    FixedVec X = Minus(ray.point, back);
    const FixedVec& c1 = face.corners[1]->ray.point;
    const FixedVec& c2 = face.corners[2]->ray.point;
    if (!InsideEdge(c0, c1, X, n) || !InsideEdge(c1, c2, X, n) || !InsideEdge(c2, c0, X, n)) continue;
    ray.hit = X;
    ray.hitNormal = face.worldNormal;
    ray.surface = nullptr;
    ray.partner = other;
    ray.fraction = fraction;
  }
}

void CollideSegments(PhysicsBody* body, float, int lastStepOfFrame) {
  if (!body->collides) return;
  Fixed r = SimRound(body->radius * 65536.0f);
  ContactObject* nearObjects[NEAR_OBJECTS_MAX];
  const int nearCount = WorldObjectsNear(body, r, nearObjects, NEAR_OBJECTS_MAX);
  if (nearCount == WORLD_NOT_LOADED) {
    body->ResetContacts();
    body->PrepareContacts();
    return;
  }
  if (nearCount == WORLD_OUTSIDE_SQUARES) {
    // Outside the grid: no contacts this step. The rays were cleared when
    // the step began, so preparing them drops every old contact state.
    body->PrepareContacts();
    return;
  }

  if (lastStepOfFrame && SteppingCar) SteppingCar->ClearNearbyObjects();

  RayTargets targets;
  if (nearCount == 0) {
    body->ResetContacts();
    targets.groundPlane = true;
  } else {
    for (int i = 0; i < nearCount; ++i) {
      ContactObject* object = nearObjects[i];
      if (!object->IsNear(body->predictedPosition.x, body->predictedPosition.y, r)) continue;
      body->CollectContacts(object);
      targets.objects[targets.objectCount++] = object;
      if (lastStepOfFrame && SteppingCar) SteppingCar->AddNearbyObject(object);
    }
  }

  if (!ResimulatingRemoteCar && CurrentActiveSet) {
    for (int32_t i = 0; i < CurrentActiveSet->count; ++i) {
      PhysicsBody* other = CurrentActiveSet->bodies[i];
      if (other == body || !other->collides) continue;
      if (!body->awake && !other->awake) continue;
      if (!SpheresOverlap(body, other)) continue;
      FixedVec delta = Minus(other->predictedPosition, body->predictedPosition);
      body->CollideWithBody(other, &delta);
      if (targets.bodyCount < ACTIVE_SET_MAX) targets.bodies[targets.bodyCount++] = other;
    }
  }

  if (body->awake) SweepThroughSurfaces(body, targets);
  body->PrepareContacts();
}
