// Making, resetting and freeing rigid bodies and their hulls.
#include "vehicle/physics_body.h"
#include "vehicle/physics_float_ops.h"

int PhysicsBody::GetKind() { return 0; }

// The hull arrays are not released here; a body that owns them calls FreeHull in its own
// destructor, as BoxBody does.
PhysicsBody::~PhysicsBody() = default;

// ComputeMassFromHull adds each face's share onto mass, centre and inertia, so they must be zero
// before it runs. The hull and the motion are left untouched.
void PhysicsBody::Init(int movableFlag, int awakeFlag, ContactObject* ownerObject) {
  movable = static_cast<uint8_t>(movableFlag);
  awake = static_cast<uint8_t>(awakeFlag);
  owner = ownerObject;
  mass = 0.0f;
  centre = FloatVec{0.0f, 0.0f, 0.0f};
  inertia = FloatMatrix{};
}

void PhysicsBody::ResetMotion() {
  woken = 0;
  collides = 1;
  settleCounter = 0;
  velocity = FloatVec{0.0f, 0.0f, 0.0f};
  angularMomentum = FloatVec{0.0f, 0.0f, 0.0f};
  impulse = FloatVec{0.0f, 0.0f, 0.0f};
  angularImpulse = FloatVec{0.0f, 0.0f, 0.0f};
  displacement = FloatVec{0.0f, 0.0f, 0.0f};
  for (int32_t i = 0; i < pointCount; ++i) points[i].Clear();
}

// Forgets the arrays without freeing them, so it fits only pointers that own nothing or were just
// freed.
void PhysicsBody::ClearHull() {
  pointCount = 0;
  points = nullptr;
  faceCount = 0;
  faces = nullptr;
}

void PhysicsBody::FreeHull() {
  delete[] points;
  delete[] faces;
  ClearHull();
}

// Every check is finished before FreeHull runs, so a refused hull returns 0 and leaves the present
// one in place.
int PhysicsBody::SetHull(const PhysicsHull* hull) {
  if (!hull || hull->pointCount <= 0 || hull->pointCount > HULL_MAX_POINTS) return 0;
  if (hull->triangleCount <= 0 || hull->triangleCount > HULL_MAX_TRIANGLES) return 0;
  FloatVec normals[HULL_MAX_TRIANGLES];
  for (int32_t t = 0; t < hull->triangleCount; ++t) {
    const int32_t* corner = hull->triangles[t];
    for (int c = 0; c < 3; ++c)
      if (corner[c] < 0 || corner[c] >= hull->pointCount) return 0;
    FloatVec p0 = hull->points[corner[0]];
    FloatVec n = Cross(hull->points[corner[1]] - p0, hull->points[corner[2]] - p0);
    float length = LengthOf(n);
    // The negated test refuses a triangle without area and also a NaN length, before the division.
    if (!(length > 0.0f)) return 0;
    normals[t] = n * (1.0f / length);
  }
  FreeHull();
  pointCount = hull->pointCount;
  points = new ContactPoint[pointCount]();
  for (int32_t i = 0; i < pointCount; ++i) {
    points[i].hullPosition = hull->points[i];
    points[i].localPosition = hull->points[i];
  }
  faceCount = hull->triangleCount;
  faces = new HullFace[faceCount]();
  for (int32_t t = 0; t < faceCount; ++t) {
    faces[t].localNormal = normals[t];
    // Corners point into the points array, so both arrays must be replaced and freed together.
    for (int c = 0; c < 3; ++c) faces[t].corners[c] = &points[hull->triangles[t][c]];
  }
  return 1;
}

// BeginStep passes over a sleeping body, yet other bodies test their points against its ray points
// and world normals; this sets them from the present pose.
void PhysicsBody::PlaceRays() {
  predictedPosition = position;
  predictedOrientation = orientation;
  for (int32_t i = 0; i < pointCount; ++i) {
    FixedVec o = ToFixed(MulVec(predictedOrientation, points[i].localPosition));
    ContactRay& ray = points[i].ray;
    ray.Clear();
    ray.point = FixedVec{predictedPosition.x + o.x, predictedPosition.y + o.y, predictedPosition.z + o.z};
    ray.offset = o;
  }
  for (int32_t f = 0; f < faceCount; ++f) faces[f].worldNormal = MulVec(predictedOrientation, faces[f].localNormal);
}

// ---------------------------------------------------------------------------
// BoxBody

BoxBody::BoxBody() {
  Init(1, 1, nullptr);
  stiffness = 18000.0f;
  friction = 0.5f;
  damping = 250.0f;
  // With no faces, TestPointAgainstHull finds nothing to hit on this body.
  pointCount = 8;
  points = new ContactPoint[8]();
  for (int i = 0; i < 8; ++i) points[i].Clear();
  faceCount = 0;
  faces = nullptr;
}

BoxBody::~BoxBody() { FreeHull(); }

int BoxBody::GetKind() { return 2; }
