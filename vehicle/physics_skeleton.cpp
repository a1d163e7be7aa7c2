/*
 * Copies the pose of a figure's boxes to and from arrays of 16.16 transforms, one per box in box
 * order. StorePose and CapturePose write such arrays; SetPose and BlendPoses read them and set
 * only orientation and position, so velocities and predicted poses keep their old values.
 */
#include "vehicle/physics_skeleton.h"

#include "base/sim_math.h"

namespace {

constexpr float UNIT = 1.0f / 65536.0f;

float Blend(Fixed a, Fixed b, float t) {
  float fa = static_cast<float>(a) * UNIT;
  float fb = static_cast<float>(b) * UNIT;
  return fa + (fb - fa) * t;
}

// The difference is taken in 64 bits because two 32-bit positions can lie further apart than 32
// bits hold. With a = 65536, b = 131072 and t = 0.25 the result is 81920.
Fixed BlendFixed(Fixed a, Fixed b, float t) {
  return a + SimRound(static_cast<double>(static_cast<int64_t>(b) - a) * t);
}

}  // namespace

// Overwrites the pointers without freeing them, so a filled record needs Free first.
void Skeleton::Init() { *this = Skeleton{}; }

void Skeleton::Free() {
  delete[] boxes;
  delete[] joints;
  boxes = nullptr;
  joints = nullptr;
  boxCount = 0;
  jointCount = 0;
}

void Skeleton::StorePose(SkeletonPose* pose) const {
  for (int32_t i = 0; i < boxCount; ++i) {
    FloatToFixedMatrix(&boxes[i].orientation, &pose[i].matrix);
    pose[i].position = boxes[i].position;
  }
}

SkeletonPose* Skeleton::CapturePose() const {
  SkeletonPose* pose = new SkeletonPose[boxCount > 0 ? boxCount : 1]();
  StorePose(pose);
  return pose;
}

void Skeleton::SetPose(const SkeletonPose* pose) {
  for (int32_t i = 0; i < boxCount; ++i) {
    FixedToFloatMatrix(&boxes[i].orientation, &pose[i].matrix);
    boxes[i].position = pose[i].position;
  }
}

void Skeleton::BlendPoses(const SkeletonPose* a, const SkeletonPose* b, float t) {
  for (int32_t i = 0; i < boxCount; ++i) {
    for (int e = 0; e < 9; ++e) boxes[i].orientation.m[e] = Blend(a[i].matrix.m[e], b[i].matrix.m[e], t);
    boxes[i].position = FixedVec{BlendFixed(a[i].position.x, b[i].position.x, t),
                                 BlendFixed(a[i].position.y, b[i].position.y, t),
                                 BlendFixed(a[i].position.z, b[i].position.z, t)};
  }
}
