// SmoothValue: a value that moves to a target over a set time, starting
// with its present rate and arriving with the target rate and no
// acceleration (the free camera's field of view and height while a program
// moves the camera).
#pragma once

struct SmoothValue {
  float value = 0.0f;
  float target = 0.0f;
  float rate = 0.0f;        // per second
  float spare = 0.0f;       // cleared when the motion ends
  float elapsed = 0.0f;     // seconds since SetTarget
  float duration = 0.0f;    // seconds
  float startValue = 0.0f;
  float startRate = 0.0f;
  float a = 0.0f, j = 0.0f, s = 0.0f;  // value(t) = v0 + r0 t + a t^2/2 + j t^3/6 + s t^4/24

  // At rest at the value.
  void Rest(float at);
  // Starts the motion from the present value and rate; a duration of 0 or
  // less arrives at once.
  void SetTarget(float newTarget, float targetRate, float seconds);
  // Advances the motion; at its end the value is the target and the rate 0.
  void Step(float dt);
};
