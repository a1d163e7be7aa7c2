// The tyre model's step of one wheel (see vehicle/tyre_force.h for what it
// does and what the caller provides), inline: the car's wheel pass makes it
// whole inside its loop for every wheel and sub-step, with no call and no
// argument passing between them. TyreForce and TyreForceCoarse are the same
// step behind a call.
#pragma once

#include "base/sim_math.h"
#include "vehicle/axle.h"
#include "vehicle/physics_body.h"
#include "vehicle/physics_float_ops.h"
#include "vehicle/surface_table.h"
#include "vehicle/tyre_curves.h"
#include "vehicle/tyre_force.h"
#include "vehicle/wheel.h"

namespace tyre_model {

// The wheel speeds of tyre_force.h as constants of this file (rad/s), so
// that the inline step folds them.
inline constexpr float kLowWheelSpeed = 3.14159265f;
inline constexpr float kHighWheelSpeed = 6.28318531f;
inline constexpr float kBlendFactor = 0.318309886f;

inline constexpr float kSpinLimit = 32.0f * 3.14159265f;   // rotation angle kept within +-32 pi
inline constexpr float kSpinWrap = 64.0f * 3.14159265f;
inline constexpr float kRateLimit = 16.0f;                 // compression rate, m/s
inline constexpr float kSlipSpeedFloor = 1e-9f;            // m per sub-step
inline constexpr float kSlipFloor = 1e-6f;
inline constexpr float kMinimumPeakSlip = 0.001f;

// A contact table sampled at penetrations 1 .. 64 steps (table[0] is step
// 1) with the value first at 0 steps, at x steps: linear between the two
// neighbouring samples, the last sample from 64 steps on.
[[gnu::always_inline]] inline float TableAt(const float* table, float first, float x) {
  if (x < 1.0f) return first + (table[0] - first) * x;
  if (!(x < 64.0f)) return table[AXLE_CONTACT_STEPS - 1];
  const int n = static_cast<int>(x);
  return table[n - 1] + (table[n] - table[n - 1]) * (x - static_cast<float>(n));
}

// The tread's state after one of the two contact models.
struct TreadResult {
  float longitudinal;   // deflection along the rolling direction, m
  float lateral;        // deflection along the lateral direction, m
  float limitedSlip;
  float normalisedForce;
  float heat;           // heat input
};

inline TreadResult Blend(const TreadResult& slip, const TreadResult& sticky, float t) {
  const float s = 1.0f - t;
  return {t * slip.longitudinal + s * sticky.longitudinal, t * slip.lateral + s * sticky.lateral,
          t * slip.limitedSlip + s * sticky.limitedSlip, t * slip.normalisedForce + s * sticky.normalisedForce,
          t * slip.heat + s * sticky.heat};
}

// One wheel's tyre step; coarse selects the coarse mode (TyreForceCoarse)
// over the fine one (TyreForce), whose aligning sum it then leaves alone.
[[gnu::always_inline]] inline void StepTyre(Wheel* wheel, const Axle* axle, const FloatMatrix& R,
                                            const FloatVec& pivot, float torque, float* aligningSum,
                                            int independent, int advanceAngle, float h, float invH, float gravity,
                                            int remote, float heatScale, bool coarse) {
  // Steered wheel orientation and the tyre's base point.
  const FloatMatrix W = MulMatrices(R, SteerMatrixOf(wheel));
  const FloatVec C = MulVec(W, wheel->centreOffset) + pivot;

  const float r = axle->tyreRadius;
  const float k = axle->sidewallStiffness;
  const float ct = axle->sizeTerm;
  const float d = axle->radiusStep;
  const float rimGap = r - axle->rimRadius;
  const FloatVec n = wheel->normals[2];
  const float grip = wheel->weights[2];

  // Penetration of the tyre below the blended ground plane; a tread
  // deflected sideways presses in less (and at a higher pressure, below).
  float p = 0.0f;
  float bulge = rimGap;
  if (wheel->contactFound != 0) {
    const float q = rimGap * rimGap - wheel->lateralDeflection * wheel->lateralDeflection;
    bulge = SimSqrt(q > 0.0f ? q : 0.0f);
    p = Dot(wheel->planePoints[2] - C, n) - rimGap + bulge;
  }

  float netTorque = torque;
  float heatInput = 0.0f;
  if (!(p > 0.0f)) {
    // No contact.
    wheel->contactSizeFactor = axle->tyrePressure;
    wheel->lateralDeflection = 0.0f;
    wheel->penetration = 0.0f;
    wheel->force = {0.0f, 0.0f, 0.0f};
    wheel->deflection = {0.0f, 0.0f, 0.0f};
    wheel->limitedSlip = 0.0f;
    wheel->verticalLoad = 0.0f;
    wheel->loadGripFactor = 0.0f;
    wheel->treadTorque = 0.0f;
    wheel->inContact = 0;
    wheel->frictionLimit = 0.0f;
    wheel->normalisedForce = 0.0f;
    wheel->contactCentre = C;
    wheel->anchorPoint = C;
    if (coarse) {
      // The coarse compression follows the penetration, so a wheel off the
      // ground hangs unloaded instead of keeping its last spring force.
      wheel->compression = 0.0f;
      wheel->compressionRate = 0.0f;
    }
  } else {
    const FloatVec oldCentre = wheel->contactCentre;
    float springLoad;
    float load;
    if (!coarse) {
      // Load damping from the change of penetration.
      const float dampingLoad =
          (wheel->penetration == 0.0f || remote != 0) ? 0.0f : (p - wheel->penetration) * ct * invH;
      wheel->penetration = p;
      // Contact pressure, raised as the tyre bulges.
      const float x = p / d;
      const float pressure = TableAt(axle->contactPressure, axle->tyrePressure, x);
      // The bulge is held at half the rim gap at least: a tread pushed
      // sideways by as much as the sidewall is high (a car thrown against a
      // wall) would otherwise raise the pressure without bound, the load
      // with it and the next deflection with the load, until the car flies
      // off. A tread on the road never comes near that.
      const float b = bulge > 0.5f * rimGap ? bulge : 0.5f * rimGap;
      wheel->contactSizeFactor = pressure * (rimGap / b + 1.0f) * 0.5f;
      // The contact centre and its ground travel.
      wheel->contactCentre = C + n * p;
      // Spring load from the contact area.
      springLoad = TableAt(axle->contactArea, 0.0f, x) * wheel->contactSizeFactor;
      load = dampingLoad + springLoad;
    } else {
      wheel->contactSizeFactor = axle->tyrePressure;
      const float oldCompression = wheel->compression;
      const float compression = p < wheel->maximumTravel ? p : wheel->maximumTravel;
      wheel->compression = compression;
      wheel->contactCentre = C + n * compression;
      wheel->compressionRate = (compression - oldCompression) / h;
      wheel->penetration = 0.0f;
      springLoad = wheel->suspensionStiffness * compression - gravity * wheel->mass;
      load = springLoad;
    }
    const FloatVec g = wheel->contactCentre - oldCentre;
    const float K = axle->aspectRatio * axle->rimRadius * axle->tyreWidth * axle->tyreWidth * 1.2e6f;
    const float loadTerm = K > 0.0f ? springLoad / K : 0.0f;
    const float mu = grip * 4.0f / (loadTerm + 3.5f);
    wheel->verticalLoad = load;
    wheel->loadGripFactor = mu;
    wheel->force = n * load;

    // Ground axes of the wheel.
    const FloatVec spin = MulVec(W, wheel->spinAxis);
    const FloatVec L = Cross(n, spin);
    const FloatVec T = Cross(L, n);
    wheel->camberSine = Dot(spin, n);
    const float u = wheel->angularVelocity * r * h;
    const float e1 = k > 0.0f ? 1.0f / k : 0.0f;
    const float frictionLimit = springLoad * mu;
    wheel->frictionLimit = frictionLimit;

    const FloatVec D = wheel->deflection;
    const float w = wheel->angularVelocity;
    const float speed = w < 0.0f ? -w : w;

    // Sticky contact.
    TreadResult sticky{};
    if (speed < kHighWheelSpeed) {
      const float theta = r > 0.0f ? u / r : 0.0f;
      const float dl = Dot(L, D);
      const float dt = Dot(T, D);
      FloatVec anchor = wheel->anchorPoint;
      if (u > 0.0f) {
        anchor = anchor + L * (theta * (r - dl)) - T * (theta * dt);
      } else {
        anchor = anchor + L * (theta * (r + dl)) + T * (theta * dt);
      }
      const FloatVec rel = anchor - wheel->contactCentre;
      sticky.longitudinal = Dot(rel, L);
      sticky.lateral = Dot(rel, T);
      sticky.normalisedForce = 1.0f;
      const float fl = k * sticky.longitudinal;
      const float ft = k * sticky.lateral;
      const float force2 = fl * fl + ft * ft;
      if (force2 > frictionLimit * frictionLimit) {
        const float magnitude = SimSqrt(force2);
        const float scale = frictionLimit / magnitude;
        sticky.limitedSlip = 2.0f * wheel->peakSlip;
        sticky.longitudinal *= scale;
        sticky.lateral *= scale;
        if (mu >= 1.2f && frictionLimit > 0.0f) sticky.heat = magnitude * springLoad * heatScale / frictionLimit;
      }
    }

    // Slip model.
    TreadResult slip{};
    if (speed >= kLowWheelSpeed) {
      const bool backwards = u < 0.0f;
      const FloatVec Lr = backwards ? L * -1.0f : L;
      const float au0 = backwards ? -u : u;
      const float au = au0 > kSlipSpeedFloor ? au0 : kSlipSpeedFloor;
      const float gl = Dot(g, Lr);
      const float slipL = gl / au - 1.0f;
      const float slipT = (gl * 0.1f * wheel->camberSine + Dot(g, T)) / au;
      const float s = SimSqrt(slipL * slipL + slipT * slipT);
      wheel->combinedSlip = s;
      int kind = wheel->surfaceKind;
      if (kind < 0 || kind >= SURFACE_KINDS) kind = 0;
      const int curveIndex = SurfaceTable[kind].curve == TYRE_CURVE_B ? TYRE_CURVE_B : TYRE_CURVE_A;
      const TyreCurve& curve = TyreCurves[curveIndex];
      float peak = frictionLimit * curve.stiffnessTerm / (r * k);
      if (!(peak >= kMinimumPeakSlip) || peak > 3.0e38f) peak = kMinimumPeakSlip;
      wheel->peakSlip = peak;
      wheel->peakSlipForAids = curveIndex == TYRE_CURVE_A ? peak : 2.0f * peak;
      const float limited = s < 2.0f * peak ? s : 2.0f * peak;
      slip.limitedSlip = limited;
      if (limited > peak && grip >= 1.0f) slip.heat = (limited / peak - 1.0f) * springLoad * heatScale;
      const float v = curve.Value(limited * curve.knee / peak);
      slip.normalisedForce = v;
      const float f = -(v * frictionLimit / (s > kSlipFloor ? s : kSlipFloor));
      const float targetL = f * slipL * e1;
      const float targetT = f * slipT * e1;
      const float rate = coarse ? 0.2f : (r > 0.0f ? au0 / r : 0.0f);
      const float pl = Dot(D, Lr);
      const float pt = Dot(D, T);
      slip.longitudinal = pl + (targetL - pl) * rate;
      slip.lateral = pt + (targetT - pt) * rate;
      if (backwards) slip.longitudinal = -slip.longitudinal;
    }

    // Blend.
    TreadResult tread;
    if (speed < kLowWheelSpeed) {
      tread = sticky;
    } else if (speed >= kHighWheelSpeed) {
      tread = slip;
    } else {
      tread = Blend(slip, sticky, (speed - kLowWheelSpeed) * kBlendFactor);
    }
    wheel->limitedSlip = tread.limitedSlip;
    wheel->normalisedForce = tread.normalisedForce;
    heatInput = tread.heat;

    // Tread force.
    const FloatVec deflection = L * tread.longitudinal + T * tread.lateral;
    wheel->anchorPoint = wheel->contactCentre + deflection;
    FloatVec tf = deflection * k;
    if (!coarse && speed < kHighWheelSpeed && remote == 0) tf += (deflection - D) * invH * ct;
    wheel->deflection = deflection;
    wheel->longitudinalDeflection = tread.longitudinal;
    wheel->lateralDeflection = tread.lateral;
    wheel->force += tf;
    wheel->treadTorque = -Dot(tf, L) * r;
    netTorque = wheel->treadTorque + torque;
    PhysicsBody* body = wheel->contactRay.partner;
    if (body != nullptr) {
      const FloatVec impulse = wheel->force * h;
      body->impulse -= impulse;
      body->angularImpulse -= Cross(FixedDifference(wheel->contactRay.hit, body->position), impulse);
    }
    wheel->inContact = 1;
  }

  // Suspension of an independent wheel.
  if (independent != 0) {
    const FloatVec us = MulVec(R, wheel->suspensionDirection);
    const float rate = wheel->compressionRate;
    const float damping = rate <= 0.0f ? wheel->reboundDamping : wheel->bumpDamping;
    const FloatVec loaded = wheel->force + FloatVec{0.0f, 0.0f, gravity * wheel->mass};
    float fn = Dot(us, loaded) -
               (damping * rate + wheel->suspensionStiffness * wheel->compression - wheel->antiRollForce);
    if ((fn <= 0.0f && wheel->compression <= 0.0f) || (fn > 0.0f && wheel->compression >= wheel->maximumTravel)) {
      fn = 0.0f;
    }
    if (!coarse && wheel->mass > 0.0f) {
      float next = rate + fn / wheel->mass * h;
      if (next > kRateLimit) next = kRateLimit;
      if (next < -kRateLimit) next = -kRateLimit;
      wheel->compressionRate = next;
    }
    wheel->force -= us * fn;
  }

  // The wheel's own weight.
  wheel->force.z += gravity * wheel->mass;

  // Aligning torque of a front wheel about the steering axis.
  if (!coarse && wheel->axleIndex != 0 && aligningSum != nullptr) {
    *aligningSum += Dot(Cross(wheel->contactCentre - pivot, wheel->force), MulVec(R, wheel->steeringAxis));
  }

  // Spin; a wheel passing through 0 stops there.
  const float w = wheel->angularVelocity;
  const float speed = w < 0.0f ? -w : w;
  if (coarse && speed < kHighWheelSpeed) netTorque *= speed / kHighWheelSpeed;
  float next = w + netTorque / wheel->rotationalInertia * h;
  if ((w > 0.0f && next < 0.0f) || (w < 0.0f && next > 0.0f)) next = 0.0f;
  wheel->angularVelocity = next;

  // Rotation angle.
  if (advanceAngle != 0) {
    float angle = wheel->rotationAngle + h * next;
    if (angle > kSpinLimit) angle -= kSpinWrap;
    if (angle < -kSpinLimit) angle += kSpinWrap;
    wheel->rotationAngle = angle;
  }

  // Tyre heat: the input, cooling towards 20.
  wheel->tyreHeat += heatInput - (wheel->tyreHeat - 20.0f) * h * 0.5f;
}

}  // namespace tyre_model
