// Posing the driver from the steering angle. This is the least form the
// occupant loading needs until the car drawing is built: the frames of the
// shared steering animation are spread evenly over the steering range and
// the two around the present angle are blended.
#include <cmath>

#include "vehicle/car.h"
#include "vehicle/human_model.h"

void Car::PoseDriver(FloatVec* head) {
  if (!driverPose || !driverAnim || driverAnim->frameCount < 1 || !driverPose->figure) return;
  Skeleton& skeleton = HumanModel::skeletons[driverPose->figure->body];
  if (skeleton.boxCount != driverPose->boneCount) return;
  const int n = driverAnim->frameCount;
  if (n == 1 || maxLock <= 0.0f) {
    skeleton.SetPose(driverAnim->frames[0].pose);
  } else {
    float t = (1.0f - (steerAngle + maxLock) * 0.5f / maxLock) * static_cast<float>(n - 1);
    if (!(t >= 0.0f)) t = 0.0f;  // beyond full lock (or not a number): the end frames
    if (t > static_cast<float>(n - 1)) t = static_cast<float>(n - 1);
    const int i = static_cast<int>(t);
    const int a = i % n;
    const int b = (a + 1) % n;
    skeleton.BlendPoses(driverAnim->frames[a].pose, driverAnim->frames[b].pose, t - static_cast<float>(i));
  }
  skeleton.StorePose(driverPose->bones);
  if (head) {
    const FixedVec& p = driverPose->bones[0].position;
    constexpr float unit = 1.0f / 65536.0f;
    *head = FloatVec{static_cast<float>(p.x) * unit, static_cast<float>(p.y) * unit, static_cast<float>(p.z) * unit};
  }
}
