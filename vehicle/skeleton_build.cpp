// Building a body's skeleton: box bodies with their mass, inertia and
// corner points placed at rest, and the links between them.
#include "base/sim_math.h"
#include "vehicle/human_model.h"
#include "vehicle/physics_float_ops.h"

namespace {

constexpr float PI_F = 3.14159265f;

// RotationZ(z) x RotationX(x) x RotationY(y).
FloatMatrix RotationZXY(float z, float x, float y) {
  FloatMatrix rz, rxy, out;
  rz.SetRotationZ(z);
  rxy.SetRotationXY(x, y);
  rz.Multiply(&rxy, &out);
  return out;
}

// For a pure rotation the transpose is the inverse, which is what MakeLink relies on; a matrix
// with scale or shear would need SetInverse instead.
FloatMatrix Transposed(const FloatMatrix& m) {
  return FloatMatrix{{m.m[0], m.m[3], m.m[6], m.m[1], m.m[4], m.m[7], m.m[2], m.m[5], m.m[8]}};
}

void MakeBoxBody(BoxBody* b, const SkeletonBox& box, float density, int mirrored) {
  const float hx = box.halfX, hy = box.halfY, hz = box.halfZ;
  // Half extents give the volume as 8 x hx x hy x hz: halves of 0.5 m make 1 cubic metre, so the
  // mass then equals the density.
  const float mass = 8.0f * hx * hy * hz * density;
  b->mass = mass;
  b->halfExtentX = hx;
  b->halfExtentY = hy;
  b->halfExtentZ = hz;
  const FloatVec corners[8] = {{hx, hy, hz},   {-hx, hy, hz},   {hx, -hy, hz},   {-hx, -hy, hz},
                               {hx, hy, -hz},  {-hx, hy, -hz},  {hx, -hy, -hz},  {-hx, -hy, -hz}};
  for (int i = 0; i < 8 && i < b->pointCount; ++i) {
    b->points[i].hullPosition = corners[i];
    b->points[i].localPosition = corners[i];
  }
  b->centre = FloatVec{0.0f, 0.0f, 0.0f};
  b->radius = LengthOf(FloatVec{hx, hy, hz});
  // Solid box about its centre: with mass 1 and halves of 0.5 each axis gets 1/3 x (0.25 + 0.25) =
  // 1/6.
  const float third = mass / 3.0f;
  const float ix = third * (hy * hy + hz * hz);
  const float iy = third * (hx * hx + hz * hz);
  const float iz = third * (hx * hx + hy * hy);
  b->inertia = FloatMatrix{{ix, 0.0f, 0.0f, 0.0f, iy, 0.0f, 0.0f, 0.0f, iz}};
  // A zero half extent or density makes the mass, and with it the inertia, 0; the inverse is then
  // stored as 0 instead of dividing by zero.
  b->inverseInertia = FloatMatrix{{ix != 0.0f ? 1.0f / ix : 0.0f, 0.0f, 0.0f, 0.0f, iy != 0.0f ? 1.0f / iy : 0.0f,
                                   0.0f, 0.0f, 0.0f, iz != 0.0f ? 1.0f / iz : 0.0f}};
  b->ResetMotion();
  // Negated in unsigned arithmetic because negating the lowest int32_t directly would overflow,
  // which is undefined.
  b->position = FixedVec{mirrored ? static_cast<int32_t>(0u - static_cast<uint32_t>(box.x)) : box.x, box.y, box.z};
  const float sign = mirrored ? -1.0f : 1.0f;
  // Mirroring in the plane x = 0 reverses turns about Y and Z but leaves a turn about X as it is.
  b->orientation = RotationZXY(sign * box.angleZ, box.angleX, sign * box.angleY);
}

// Needs firstBody, which BuildSkeleton sets while making the bodies. A mirrored body directly
// follows its original; a box without a mirror serves both copies of a joint.
BoxBody* LinkBody(const HumanBody* body, Skeleton* skeleton, int box, int copy) {
  const SkeletonBox& b = body->boxes[box];
  int index = b.firstBody;
  if (copy && (b.flags & SKELETON_BOX_MIRRORED)) ++index;
  return &skeleton->boxes[index];
}

FloatVec Anchor(const BoxBody* b, const SkeletonJoint& j, const SkeletonBox& box, int copy) {
  FloatVec d = FixedDifference(FixedVec{j.x, j.y, j.z}, FixedVec{box.x, box.y, box.z});
  // Negated in model axes, before the turn into the body's frame, whose own x axis may point
  // elsewhere.
  if (copy) d.x = -d.x;
  return MulTransposedVec(b->orientation, d);
}

void MakeLink(SkeletonLink* link, const HumanBody* body, Skeleton* skeleton, const SkeletonJoint& j, int copy) {
  link->type = j.type;
  link->bodyA = LinkBody(body, skeleton, j.boxA, copy);
  link->bodyB = LinkBody(body, skeleton, j.boxB, copy);
  link->anchorA = Anchor(link->bodyA, j, body->boxes[j.boxA], copy);
  link->anchorB = Anchor(link->bodyB, j, body->boxes[j.boxB], copy);
  FloatMatrix frame;
  if (j.type == SKELETON_JOINT_HINGE) {
    FloatMatrix rx;
    rx.SetRotationXY(j.angleX, 0.0f);
    // A hinge uses neither angleZ nor angleY, and angleX needs no sign for the copy.
    link->bodyB->orientation.Multiply(&rx, &frame);
  } else {
    const float sign = copy ? -1.0f : 1.0f;
    frame = RotationZXY(sign * j.angleZ, j.angleX, sign * j.angleY);
  }
  const FloatMatrix inverseA = Transposed(link->bodyA->orientation);
  inverseA.Multiply(&frame, &link->frame);
  // Degrees x pi / 360 is half the angle in radians: a limit of 60 gives 2 sin(30 degrees) = 1.
  link->limit1 = 2.0f * SimSin(j.limit1 * PI_F / 360.0f);
  link->limit2 = 2.0f * SimSin(j.limit2 * PI_F / 360.0f);
  link->words[0] = link->words[1] = link->words[2] = 0;
}

}  // namespace

// Sizes the array that BuildSkeleton's box loop fills, so both must count alike: 10 boxes with 4
// mirrored give 14.
int HumanBody::BoneCount() const {
  int n = boxCount;
  for (int i = 0; i < boxCount; ++i)
    if (boxes[i].flags & SKELETON_BOX_MIRRORED) ++n;
  return n;
}

// Bodies are made before links because MakeLink reads their orientations and firstBody. The links
// keep raw pointers into skeleton->boxes, so that array must stay in place while they are used.
void BuildSkeleton(HumanBody* body, Skeleton* skeleton, int seatable) {
  skeleton->Init();
  const int bones = body->BoneCount();
  int links = body->jointCount;
  for (int i = 0; i < body->jointCount; ++i)
    if (body->joints[i].flags & SKELETON_JOINT_MIRRORED) ++links;
  skeleton->boxCount = bones;
  skeleton->boxes = bones ? new BoxBody[bones] : nullptr;
  int next = 0;
  for (int i = 0; i < body->boxCount; ++i) {
    SkeletonBox& box = body->boxes[i];
    box.firstBody = next;
    MakeBoxBody(&skeleton->boxes[next++], box, body->density, 0);
    if (box.flags & SKELETON_BOX_MIRRORED) MakeBoxBody(&skeleton->boxes[next++], box, body->density, 1);
  }
  skeleton->jointCount = links;
  skeleton->joints = links ? new SkeletonLink[links]() : nullptr;
  next = 0;
  for (int i = 0; i < body->jointCount; ++i) {
    const SkeletonJoint& j = body->joints[i];
    MakeLink(&skeleton->joints[next++], body, skeleton, j, 0);
    if (j.flags & SKELETON_JOINT_MIRRORED) MakeLink(&skeleton->joints[next++], body, skeleton, j, 1);
  }
  skeleton->word0 = seatable ? SKELETON_WEARS_HELMET : 0;
  skeleton->word1 = 0;
}
