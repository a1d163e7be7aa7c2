/*
 * Turns nine constants into two sampled curves, so that a lookup needs no cubic evaluation.
 * BuildTyreCurves derives each knee and end, and Build samples a rising and a tail cubic that meet
 * at the knee.
 */
#include "vehicle/tyre_curves.h"

#include "base/cubic_segment.h"

const float TyreCurveConstants[9] = {0.15f, 0.85f, 2.0f, 2.5f, 3.5f, 2.0f, 1.5f, 0.8f, 1.0f};

TyreCurve TyreCurves[2];

namespace {

float Evaluate(const FloatCubic& cubic, float t) { return ((cubic.a * t + cubic.b) * t + cubic.c) * t + cubic.d; }

}  // namespace

void TyreCurve::Build(float a, float b, float c, float d, float e, float f) {
  knee = b;
  end = e;
  stiffnessTerm = a * b;
  step = e / 64.0f;
  FloatCubic rise, tail;
  rise.SetHermite(0.0f, d, a, b * c);
  tail.SetHermite(d, f, c * (e - b), 0.0f);
  for (int i = 0; i < TYRE_CURVE_SAMPLES; ++i) {
    const float x = static_cast<float>(i + 1) * step;
    // The knee itself belongs to the tail: for curve A, i = 31 gives x = 32 x 0.0390625 = 1.25, t
    // = 0.
    samples[i] = x < b ? Evaluate(rise, x / b) : Evaluate(tail, (x - b) / (e - b));
  }
}

void BuildTyreCurves() {
  const float* k = TyreCurveConstants;
  const float tailSlope = k[0], kneeValue = k[1], endFactor = k[2];
  const float kneeA = k[3] / k[5];
  const float kneeB = k[4] / k[6];
  TyreCurves[TYRE_CURVE_A].Build(k[5], kneeA, 0.0f, k[8], endFactor * kneeA, k[7]);
  TyreCurves[TYRE_CURVE_B].Build(k[6], kneeB, tailSlope, kneeValue, endFactor * kneeB, k[8]);
}
