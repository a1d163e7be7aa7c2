// The smoothed place of a car that the view follows: each axis glides from
// its present value and rate to where the car will be after the "Camera
// Delay", arriving with the car's velocity and no acceleration; the look
// angle glides to the driver's look direction the same way.
#include "base/config.h"
#include "gfx/scene_choices.h"
#include "vehicle/car.h"
#include "vehicle/physics_float_ops.h"

namespace {

constexpr float LOOK_TIME = 0.15f;      // s
constexpr float LOOK_QUARTER = 0.3f * 3.14159265f;  // radians

// Starts a move from the present value and rate that reaches target with
// rate targetRate and zero acceleration after T seconds: the quartic's
// coefficients (a, j, s) of value(t) = start + rate t + a t^2/2 + j t^3/6
// + s t^4/24 solve the 3 x 3 system of value, rate and acceleration at T.
// Without a time (T <= 0) the value is on the target at once, at rest.
void AimSmoothValue(SmoothValue* v, float target, float targetRate, float T) {
  v->target = target;
  v->startValue = v->value;
  v->startRate = v->rate;
  v->elapsed = 0.0f;
  v->duration = T;
  const float T2 = T * T, T3 = T2 * T, T4 = T3 * T;
  const FloatMatrix system{{T2 / 2.0f, T3 / 6.0f, T4 / 24.0f,  //
                            T, T2 / 2.0f, T3 / 6.0f,           //
                            1.0f, T, T2 / 2.0f}};
  FloatMatrix inverse;
  if (!(T > 0.0f) || !inverse.SetInverse(&system)) {
    v->value = target;
    v->rate = v->acceleration = 0.0f;
    v->duration = 0.0f;
    v->a = v->j = v->s = 0.0f;
    return;
  }
  const FloatVec rhs{target - v->startValue - v->startRate * T, targetRate - v->startRate, 0.0f};
  FloatVec c;
  inverse.Transform(&rhs, &c);
  v->a = c.x;
  v->j = c.y;
  v->s = c.z;
}

// The look angle of a look value, radians: 4 and 5 give 0.3 pi and 0.6 pi
// to the left, 6 and 7 the same to the right, any other value ahead.
float LookAngle(uint16_t look) {
  switch (look) {
    case 4: return LOOK_QUARTER;
    case 5: return 2.0f * LOOK_QUARTER;
    case 6: return -LOOK_QUARTER;
    case 7: return -2.0f * LOOK_QUARTER;
    default: return 0.0f;
  }
}

}  // namespace

void Car::SmoothView(float dt) {
  float T = CfgCameraDelay;
  if (ViewMode == 0) T *= 0.5f;
  const FloatVec p = ToMetres(position);
  const float here[3] = {p.x, p.y, p.z};
  const float rate[3] = {velocity.x, velocity.y, velocity.z};
  for (int i = 0; i < 3; ++i) {
    AimSmoothValue(&viewSmoothing[i], here[i] + rate[i] * T, rate[i], T);
    StepSmoothValue(&viewSmoothing[i], dt);
  }
  AimSmoothValue(&lookSmoothing, LookAngle(controls.item[CC_LOOK]), 0.0f, LOOK_TIME);
  StepSmoothValue(&lookSmoothing, dt);
}
