#include "race/smooth_value.h"

void SmoothValue::Rest(float at) { *this = SmoothValue{at, at}; }

void SmoothValue::SetTarget(float newTarget, float targetRate, float seconds) {
  startValue = value;
  startRate = rate;
  elapsed = 0.0f;
  target = newTarget;
  duration = seconds;
  a = j = s = 0.0f;
  if (seconds <= 0.0f) {
    Step(0.0f);
    return;
  }
  // Arrival at the target with the target rate and zero acceleration: three
  // linear conditions on a, j and s, solved in closed form.
  const double t = seconds;
  const double d = double(newTarget) - startValue - double(startRate) * t;  // distance beyond the drift
  const double e = double(targetRate) - startRate;                          // rate to gain
  const double s4 = 72.0 * (d - 2.0 * e * t / 3.0) / (t * t * t * t);
  const double j3 = -2.0 * e / (t * t) - 2.0 * s4 * t / 3.0;
  const double a2 = -j3 * t - s4 * t * t / 2.0;
  a = static_cast<float>(a2), j = static_cast<float>(j3), s = static_cast<float>(s4);
}

void SmoothValue::Step(float dt) {
  elapsed += dt;
  if (elapsed >= duration) {
    value = target;
    rate = 0.0f;
    spare = 0.0f;
    elapsed = duration;
    return;
  }
  const double t = elapsed;
  value = static_cast<float>(startValue + startRate * t + a * t * t / 2.0 + j * t * t * t / 6.0 +
                             s * t * t * t * t / 24.0);
  rate = static_cast<float>(startRate + a * t + j * t * t / 2.0 + s * t * t * t / 6.0);
}
