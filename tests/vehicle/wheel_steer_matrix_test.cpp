// The steering rotation a wheel keeps between sub-steps, and the values a
// float memo keeps: always the bits that a fresh computation gives, also
// after the axis or the angle changed and came back, and for -0 and +0.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "base/fixed_math.h"
#include "base/float_memo.h"
#include "base/sim_math.h"
#include "vehicle/wheel.h"

namespace {

TEST(WheelSteerMatrix, AlwaysTheBitsOfAFreshRotation) {
  struct Step {
    float x, y, z, angle;
  } steps[] = {
      {0.0f, 0.0f, 1.0f, 0.0f},      {0.0f, 0.0f, 1.0f, 0.0f},     {0.0f, 0.0f, 1.0f, -0.0f},
      {0.0f, 0.0f, 1.0f, 0.25f},     {0.0f, 0.0f, 1.0f, 0.25f},    {0.0f, 0.0f, 1.0f, 0.2500001f},
      {0.1f, 0.0f, 0.99498744f, 0.25f}, {0.0f, 0.0f, 1.0f, 0.25f}, {0.0f, 0.0f, 1.0f, -0.03f},
  };
  Wheel w;
  for (const Step& s : steps) {
    w.steeringAxis = FloatVec{s.x, s.y, s.z};
    w.steerAngle = s.angle;
    FloatMatrix fresh;
    AxisAngleMatrix(&fresh, s.x, s.y, s.z, s.angle);
    const FloatMatrix& kept = SteerMatrixOf(&w);
    EXPECT_EQ(std::memcmp(&kept, &fresh, sizeof fresh), 0)
        << "axis (" << s.x << ", " << s.y << ", " << s.z << "), angle " << s.angle;
  }
}

TEST(FloatMemo, GivesTheFunctionsResultForEveryArgument) {
  FloatMemo memo;
  int calls = 0;
  auto tangent = [&calls](float a) {
    ++calls;
    return SimTan(a);
  };
  const float arguments[] = {0.3f, 0.3f, 0.0f, -0.0f, 0.3f, NAN, NAN, 1e-30f};
  for (float a : arguments) {
    const float got = Remembered(&memo, a, tangent);
    const float want = SimTan(a);
    EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << a;
  }
  // Only a repeated argument of the same bits is taken from the memo.
  EXPECT_EQ(calls, 6);
}

}  // namespace
