/*
 * Glides the camera by running its position and dir as six independent values.
 * RetargetCameraMotion takes the camera's present components as targets and puts the camera back
 * on the glide; StepCameraMotion then advances the values, and ApplyCameraMotion must follow to
 * copy them to the camera. FreeCameraMotion holds the state between frames.
 */
#include "gfx/camera_motion.h"

#include <cmath>

#include "base/config.h"
#include "gfx/camera.h"
#include "gfx/camera_free.h"
#include "base/game_kind.h"

CameraMotion FreeCameraMotion;

namespace {

Fixed ToFixed16(float x) { return static_cast<Fixed>(std::nearbyint(x * 65536.0f)); }

// Maps axis 0..2 to position x, y, z and 3..5 to dir x, y, z, the order of CameraMotion.
Fixed* Component(Camera* c, int i) {
  FixedVec* v = i < 3 ? &c->position : &c->dir;
  int k = i % 3;
  return k == 0 ? &v->x : k == 1 ? &v->y : &v->z;
}

}  // namespace

void StartSmoothMove(SmoothValue* m, float target, float T) {
  m->target = target;
  m->startValue = m->value;
  m->startRate = m->rate;
  m->elapsed = 0.0f;
  if (!(T > 0.0f)) {
    m->value = target;
    m->rate = m->acceleration = 0.0f;
    m->duration = 0.0f;
    m->a = m->j = m->s = 0.0f;
    return;
  }
  m->duration = T;
  // C is the distance left over after coasting at the present rate for T, and d the change of rate
  // needed to stop. From rest at 0 to 1 in 1 s, a = 12, j = -48 and s = 72, which puts the value
  // at 0.6875 halfway.
  float C = target - m->value - m->rate * T;
  float d = -m->rate;
  float T2 = T * T, T3 = T2 * T, T4 = T3 * T;
  m->a = 12.0f * C / T2 - 6.0f * d / T;
  m->j = 30.0f * d / T2 - 48.0f * C / T3;
  m->s = 72.0f * C / T4 - 48.0f * d / T3;
}

void StepSmoothValue(SmoothValue* m, float dt) {
  if (m->duration <= 0.0f) return;
  m->elapsed += dt;
  if (m->elapsed >= m->duration) {
    m->elapsed = m->duration;
    // Snaps to the target so that no rounding error of the polynomial remains; later steps end
    // here too and hold it.
    m->value = m->target;
    m->rate = m->acceleration = 0.0f;
    return;
  }
  float t = m->elapsed, t2 = t * t, t3 = t2 * t, t4 = t3 * t;
  m->value = m->startValue + m->startRate * t + m->a * t2 / 2.0f + m->j * t3 / 6.0f + m->s * t4 / 24.0f;
  m->rate = m->startRate + m->a * t + m->j * t2 / 2.0f + m->s * t3 / 6.0f;
  m->acceleration = m->a + m->j * t + m->s * t2 / 2.0f;
}

void ResetCameraMotion() {
  UpdateCameraDirection();
  Camera* c = CurrentView;
  if (c == nullptr) return;
  for (int i = 0; i < 6; i++) {
    SmoothValue& m = FreeCameraMotion.axis[i];
    m = SmoothValue{};
    m.value = m.target = m.startValue = static_cast<float>(*Component(c, i)) / 65536.0f;
  }
}

void StepCameraMotion(float dt) {
  for (SmoothValue& m : FreeCameraMotion.axis) StepSmoothValue(&m, dt);
}

void ApplyCameraMotion() {
  Camera* c = CurrentView;
  if (c == nullptr) return;
  for (int i = 0; i < 6; i++) *Component(c, i) = ToFixed16(FreeCameraMotion.axis[i].value);
  // The three dir axes glide separately, so their combined length drifts from 1 during a move.
  NormaliseVec(&c->dir);
}

void RetargetCameraMotion() {
  UpdateCameraDirection();
  Camera* c = CurrentView;
  if (c == nullptr) return;
  for (int i = 0; i < 6; i++) {
    StartSmoothMove(&FreeCameraMotion.axis[i], static_cast<float>(*Component(c, i)) / 65536.0f,
                    CfgEditorSoft);
  }
  // Without this the camera would jump to the target at once, since its own fields held the target
  // until here.
  ApplyCameraMotion();
}

FloatVec GetCameraVelocity() {
  const SmoothValue* a = FreeCameraMotion.axis;
  return FloatVec{a[0].rate, a[1].rate, a[2].rate};
}

void GetCameraTarget(FixedVec* position, FixedVec* dir) {
  Camera* c = CurrentView;
  // With no camera both outputs stay unwritten.
  if (c == nullptr) return;
  if (FreeCameraMode == 2 || GamePaused) {
    *position = c->position;
    *dir = c->dir;
    return;
  }
  const SmoothValue* a = FreeCameraMotion.axis;
  *position = FixedVec{ToFixed16(a[0].target), ToFixed16(a[1].target), ToFixed16(a[2].target)};
  *dir = FixedVec{ToFixed16(a[3].target), ToFixed16(a[4].target), ToFixed16(a[5].target)};
}
