// The smooth free camera: six axes (position x, y, z and dir x, y, z) that
// each glide to their target along a quartic in time, so that value, rate
// and acceleration are continuous and the move ends at rest exactly on the
// target at its duration.
//
// Main thread only.
#pragma once
#include "base/fixed_math.h"

// One smoothly moving value; time in seconds.
struct SmoothValue {
  float value = 0.0f;
  float target = 0.0f;
  float rate = 0.0f;          // per second
  float acceleration = 0.0f;  // per second squared
  float elapsed = 0.0f;       // seconds into the move
  float duration = 0.0f;      // seconds; 0 at rest
  float startValue = 0.0f;
  float startRate = 0.0f;
  float a = 0.0f, j = 0.0f, s = 0.0f;  // the coefficients of the move
};

// Starts a move from the current value and rate to target taking T
// seconds (T <= 0: at rest on the target at once).
void StartSmoothMove(SmoothValue* axis, float target, float T);
// Advances a move by dt seconds.
void StepSmoothValue(SmoothValue* axis, float dt);

// Position x, y, z (metres) then dir x, y, z.
struct CameraMotion {
  SmoothValue axis[6];
};
extern CameraMotion FreeCameraMotion;

// UpdateCameraDirection, then every axis at rest on the camera's value.
void ResetCameraMotion();
// Advances all six axes by dt seconds.
void StepCameraMotion(float dt);
// The camera's dir (normalised) and position from the axes' values.
void ApplyCameraMotion();
// UpdateCameraDirection; each axis starts a move from its current value and
// rate to the camera's component taking "Editor Soft" seconds; then the
// camera is put at the axes' current values.
void RetargetCameraMotion();
// The position axes' rates, m/s.
FloatVec GetCameraVelocity();
// In free flight (mode 2) or while paused, the camera's own position and
// dir; otherwise the six axes' targets (16.16).
void GetCameraTarget(FixedVec* position, FixedVec* dir);
