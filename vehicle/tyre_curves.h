// The two tyre curves: normalised tread force against slip.
//
// Curve A (index 0, hard surfaces) rises from 0 to 1.0 at its knee 1.25 with
// zero slope there, then falls smoothly to 0.8 at twice the knee. Curve B
// (index 1, loose surfaces) rises to 0.85 at its knee 2.3333 with slope 0.15
// there and keeps rising to 1.0 at twice the knee (no peak). Each is made of
// two Hermite cubics sampled at 64 points; a lookup interpolates linearly
// between the samples. The tyre model looks a curve up at
// slip x knee / peak slip, so the knee lands on the peak slip.
//
// Start-up builds both curves (BuildTyreCurves) and the grip table
// (InitGripTable, vehicle/grip_table.h) before any car exists; they never
// change afterwards.
#pragma once

#include "vehicle/grip_table.h"

constexpr int TYRE_CURVE_SAMPLES = 64;
constexpr int TYRE_CURVE_A = 0;
constexpr int TYRE_CURVE_B = 1;

struct TyreCurve {
  float knee;                          // slip-axis position of the knee (curve A's peak)
  float end;                           // slip-axis end of the sampled range (2 x knee)
  float stiffnessTerm;                 // initial slope factor x knee; scales the peak slip
  float step;                          // sample spacing = end / 64
  float samples[TYRE_CURVE_SAMPLES];   // value at (i + 1) x step

  // knee = b, end = e, stiffness term = a x b, step = e / 64. The value runs
  // along the cubic SetHermite(0, d, a, b x c) at t = x / b while x < b and
  // along SetHermite(d, f, c x (e - b), 0) at t = (x - b) / (e - b) from
  // x = b on; sample i is taken at x = (i + 1) x step.
  void Build(float a, float b, float c, float d, float e, float f);

  // The value at slip-axis position x: i = x / step; below 1 it is
  // i x sample 0 (the curve starts at 0); else, with n the integer part of
  // i, sample n-1 + (sample n - sample n-1) x (i - n); sample 63 from n = 64
  // on (and for a NaN position). Inline: the tyre model looks a curve up
  // for every wheel in contact at every sub-step.
  float Value(float x) const {
    const float i = x / step;
    if (i < 1.0f) return i * samples[0];
    if (!(i < 64.0f)) return samples[TYRE_CURVE_SAMPLES - 1];
    const int n = static_cast<int>(i);
    return samples[n - 1] + (samples[n] - samples[n - 1]) * (i - static_cast<float>(n));
  }
};

// The nine constants of the two curves, in storage order: tail slope, knee
// value, end factor, A knee numerator, B knee numerator, A slope, B slope,
// A tail value, B tail value.
extern const float TyreCurveConstants[9];

// Curve A and curve B, indexed by a surface's curve selector.
extern TyreCurve TyreCurves[2];

// Builds both curves from TyreCurveConstants.
void BuildTyreCurves();
