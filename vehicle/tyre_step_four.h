// The fine tyre step of a car's four wheels at once, for four wheels of
// their own suspension: StepTyre (vehicle/tyre_step.h) with one wheel in
// each lane of the SSE registers. Every wheel goes through the same
// operations in the same order as in StepTyre, so each result has the bits
// of four StepTyre calls; where StepTyre branches, both sides are computed
// and each lane takes the side its own test chose. Table and tyre-curve
// look-ups are taken lane by lane, and what a wheel gives to other records
// (the aligning sum, a partner body's impulse) is added in wheel order.
// Without SSE the car step calls StepTyre for each wheel.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>

#include <cstring>

#include "vehicle/tyre_step.h"

namespace tyre_model {

inline constexpr bool kFourTyreStep = true;

namespace four {

using V = __m128;

struct V3 {
  V x, y, z;
};

[[gnu::always_inline]] inline V All(float a) { return _mm_set1_ps(a); }
// Each lane of a where mask is set, else of b.
[[gnu::always_inline]] inline V Pick(V mask, V a, V b) { return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b)); }
[[gnu::always_inline]] inline V3 Pick(V mask, V3 a, V3 b) {
  return {Pick(mask, a.x, b.x), Pick(mask, a.y, b.y), Pick(mask, a.z, b.z)};
}
// -a as the scalar code's unary minus: the sign bit flipped.
[[gnu::always_inline]] inline V Negated(V a) { return _mm_xor_ps(a, _mm_set1_ps(-0.0f)); }

[[gnu::always_inline]] inline V3 Add(V3 a, V3 b) {
  return {_mm_add_ps(a.x, b.x), _mm_add_ps(a.y, b.y), _mm_add_ps(a.z, b.z)};
}
[[gnu::always_inline]] inline V3 Sub(V3 a, V3 b) {
  return {_mm_sub_ps(a.x, b.x), _mm_sub_ps(a.y, b.y), _mm_sub_ps(a.z, b.z)};
}
[[gnu::always_inline]] inline V3 Scaled(V3 a, V s) { return {_mm_mul_ps(a.x, s), _mm_mul_ps(a.y, s), _mm_mul_ps(a.z, s)}; }
[[gnu::always_inline]] inline V Dot(V3 a, V3 b) {
  return _mm_add_ps(_mm_add_ps(_mm_mul_ps(a.x, b.x), _mm_mul_ps(a.y, b.y)), _mm_mul_ps(a.z, b.z));
}
[[gnu::always_inline]] inline V3 Cross(V3 a, V3 b) {
  return {_mm_sub_ps(_mm_mul_ps(a.y, b.z), _mm_mul_ps(a.z, b.y)), _mm_sub_ps(_mm_mul_ps(a.z, b.x), _mm_mul_ps(a.x, b.z)),
          _mm_sub_ps(_mm_mul_ps(a.x, b.y), _mm_mul_ps(a.y, b.x))};
}
// A matrix row of nine lanes (or of one matrix in every lane) times v.
[[gnu::always_inline]] inline V Row(V m0, V m1, V m2, V3 v) {
  return _mm_add_ps(_mm_add_ps(_mm_mul_ps(m0, v.x), _mm_mul_ps(m1, v.y)), _mm_mul_ps(m2, v.z));
}
[[gnu::always_inline]] inline V3 MulVec(const V m[9], V3 v) {
  return {Row(m[0], m[1], m[2], v), Row(m[3], m[4], m[5], v), Row(m[6], m[7], m[8], v)};
}
[[gnu::always_inline]] inline V3 MulVec(const FloatMatrix& m, V3 v) {
  return {Row(All(m.m[0]), All(m.m[1]), All(m.m[2]), v), Row(All(m.m[3]), All(m.m[4]), All(m.m[5]), v),
          Row(All(m.m[6]), All(m.m[7]), All(m.m[8]), v)};
}

// One float of each of four records.
template <typename Record, typename Field>
[[gnu::always_inline]] inline V Lanes(Record* const r[4], Field f) {
  return _mm_setr_ps(f(*r[0]), f(*r[1]), f(*r[2]), f(*r[3]));
}
template <typename Record, typename Field>
[[gnu::always_inline]] inline V3 Lanes3(Record* const r[4], Field f) {
  return {_mm_setr_ps(f(*r[0]).x, f(*r[1]).x, f(*r[2]).x, f(*r[3]).x),
          _mm_setr_ps(f(*r[0]).y, f(*r[1]).y, f(*r[2]).y, f(*r[3]).y),
          _mm_setr_ps(f(*r[0]).z, f(*r[1]).z, f(*r[2]).z, f(*r[3]).z)};
}
// A lane mask from four tests.
[[gnu::always_inline]] inline V Mask(bool a, bool b, bool c, bool d) {
  return _mm_castsi128_ps(_mm_setr_epi32(a ? -1 : 0, b ? -1 : 0, c ? -1 : 0, d ? -1 : 0));
}

struct Out {
  alignas(16) float v[4];
  explicit Out(V a) { _mm_store_ps(v, a); }
  float operator[](int i) const { return v[i]; }
};
struct Out3 {
  Out x, y, z;
  explicit Out3(V3 a) : x(a.x), y(a.y), z(a.z) {}
  FloatVec operator[](int i) const { return FloatVec{x[i], y[i], z[i]}; }
};

}  // namespace four

// What the four wheels' tyre steps of one car step share: the axle, wheel
// and tyre-curve values that no sub-step changes, taken into lanes once a
// step, and the steering rotations, taken again only when a steer angle
// changed.
struct FourTyreSetup {
  using V = four::V;
  using V3 = four::V3;
  Wheel* wheel[4];
  const Axle* axle[4];
  const TyreCurve* curve[4];
  V r, k, ct, d, rimRadius, rimGap, halfGap, K, e1, rk;
  V stiffness, knee, curveA;
  V mass, weight, reboundDamping, bumpDamping, suspensionStiffness, maximumTravel, rotationalInertia;
  V3 centreOffset, spinAxis, suspensionDirection, steeringAxis;
  V tyrePressure;
  // The wheels' tyre state, kept in lanes from Take to Put: what only the
  // tyre step reads from one sub-step to the next, and its outputs. The
  // contact centre, force, compression and angular velocity also go into
  // the wheel records at every sub-step, for the car's step to read.
  V3 deflection, anchorPoint, contactCentre;
  V penetration, lateralDeflection, peakSlip, rotationAngle, tyreHeat, compression, compressionRate, verticalLoad;
  V angularVelocity, contactSizeFactor, loadGripFactor, camberSine, frictionLimit, combinedSlip, peakSlipForAids;
  V limitedSlip, normalisedForce, longitudinalDeflection, treadTorque, inContact;
  // The ground of the step: the previous and new plane points, normals and
  // grip weights, constant through the step, and their blend of the
  // sub-step (kept in lanes too) for the wheels with a contact found.
  V3 planeBefore, planeAfter, normalBefore, normalAfter, plane, normal;
  V gripBefore, gripAfter, grip, found;
  // The blend factors of the previous and new ground for the next pass,
  // when the car's step gives them; without them the pass takes the
  // wheels' blended ground as it is.
  float blendBefore = 0.0f, blendAfter = 0.0f;
  bool blendGiven = false;
  V3 mounting;          // the mounting point from the centre of mass, body axes
  V rolling;            // the surface's rolling resistance x the tyre radius
  V maximumBrakeTorque;
  V rear, driven;       // lane masks
  V torqueFactor;       // the front or rear torque factor of the lane's axle
  V steer[9];                  // the four steering rotations, entry by entry
  uint32_t steerAngleBits[4];  // the steer angles they were taken for
  bool steerTaken = false;
  bool taken = false;          // Take has run

  // Takes the values of the four wheels and their axles; gravity is the
  // step's, m/s^2 along z, centreHeight the height of the car's centre of
  // mass and the torque factors the car's.
  [[gnu::always_inline]] inline void Take(Wheel* const w[4], const Axle* const a[4], float gravity, float centreHeight,
                                          float frontTorqueFactor, float rearTorqueFactor) {
    using namespace four;
    float rollingTerm[4];
    for (int i = 0; i < 4; ++i) {
      wheel[i] = w[i];
      axle[i] = a[i];
      int kind = w[i]->surfaceKind;
      if (kind < 0 || kind >= SURFACE_KINDS) kind = 0;
      curve[i] = &TyreCurves[SurfaceTable[kind].curve == TYRE_CURVE_B ? TYRE_CURVE_B : TYRE_CURVE_A];
      rollingTerm[i] = SurfaceTable[kind].rolling * a[i]->tyreRadius;
    }
    rolling = _mm_loadu_ps(rollingTerm);
    maximumBrakeTorque = Lanes(w, [](const Wheel& x) { return x.maximumBrakeTorque; });
    mounting = V3{Lanes(w, [](const Wheel& x) { return x.centreOfMassOffset.x; }),
                  Lanes(w, [](const Wheel& x) { return x.centreOfMassOffset.y; }),
                  _mm_sub_ps(Lanes(w, [](const Wheel& x) { return x.rideHeight; }), All(centreHeight))};
    rear = Mask(w[0]->axleIndex == 0, w[1]->axleIndex == 0, w[2]->axleIndex == 0, w[3]->axleIndex == 0);
    driven = Mask(w[0]->driven != 0, w[1]->driven != 0, w[2]->driven != 0, w[3]->driven != 0);
    torqueFactor = Pick(rear, All(rearTorqueFactor), All(frontTorqueFactor));
    const V zero = _mm_setzero_ps();
    r = Lanes(a, [](const Axle& x) { return x.tyreRadius; });
    k = Lanes(a, [](const Axle& x) { return x.sidewallStiffness; });
    ct = Lanes(a, [](const Axle& x) { return x.sizeTerm; });
    d = Lanes(a, [](const Axle& x) { return x.radiusStep; });
    rimRadius = Lanes(a, [](const Axle& x) { return x.rimRadius; });
    rimGap = _mm_sub_ps(r, rimRadius);
    halfGap = _mm_mul_ps(All(0.5f), rimGap);
    const V tyreWidth = Lanes(a, [](const Axle& x) { return x.tyreWidth; });
    K = _mm_mul_ps(
        _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(Lanes(a, [](const Axle& x) { return x.aspectRatio; }), rimRadius), tyreWidth),
                   tyreWidth),
        All(1.2e6f));
    e1 = Pick(_mm_cmpgt_ps(k, zero), _mm_div_ps(All(1.0f), k), zero);
    rk = _mm_mul_ps(r, k);
    stiffness = Lanes(curve, [](const TyreCurve& c) { return c.stiffnessTerm; });
    knee = Lanes(curve, [](const TyreCurve& c) { return c.knee; });
    curveA = Mask(curve[0] == &TyreCurves[TYRE_CURVE_A], curve[1] == &TyreCurves[TYRE_CURVE_A],
                  curve[2] == &TyreCurves[TYRE_CURVE_A], curve[3] == &TyreCurves[TYRE_CURVE_A]);
    mass = Lanes(w, [](const Wheel& x) { return x.mass; });
    weight = _mm_mul_ps(All(gravity), mass);
    reboundDamping = Lanes(w, [](const Wheel& x) { return x.reboundDamping; });
    bumpDamping = Lanes(w, [](const Wheel& x) { return x.bumpDamping; });
    suspensionStiffness = Lanes(w, [](const Wheel& x) { return x.suspensionStiffness; });
    maximumTravel = Lanes(w, [](const Wheel& x) { return x.maximumTravel; });
    rotationalInertia = Lanes(w, [](const Wheel& x) { return x.rotationalInertia; });
    centreOffset = Lanes3(w, [](const Wheel& x) { return x.centreOffset; });
    spinAxis = Lanes3(w, [](const Wheel& x) { return x.spinAxis; });
    suspensionDirection = Lanes3(w, [](const Wheel& x) { return x.suspensionDirection; });
    steeringAxis = Lanes3(w, [](const Wheel& x) { return x.steeringAxis; });
    tyrePressure = Lanes(a, [](const Axle& x) { return x.tyrePressure; });
    deflection = Lanes3(w, [](const Wheel& x) { return x.deflection; });
    anchorPoint = Lanes3(w, [](const Wheel& x) { return x.anchorPoint; });
    contactCentre = Lanes3(w, [](const Wheel& x) { return x.contactCentre; });
    penetration = Lanes(w, [](const Wheel& x) { return x.penetration; });
    lateralDeflection = Lanes(w, [](const Wheel& x) { return x.lateralDeflection; });
    peakSlip = Lanes(w, [](const Wheel& x) { return x.peakSlip; });
    rotationAngle = Lanes(w, [](const Wheel& x) { return x.rotationAngle; });
    tyreHeat = Lanes(w, [](const Wheel& x) { return x.tyreHeat; });
    compression = Lanes(w, [](const Wheel& x) { return x.compression; });
    compressionRate = Lanes(w, [](const Wheel& x) { return x.compressionRate; });
    verticalLoad = Lanes(w, [](const Wheel& x) { return x.verticalLoad; });
    angularVelocity = Lanes(w, [](const Wheel& x) { return x.angularVelocity; });
    contactSizeFactor = Lanes(w, [](const Wheel& x) { return x.contactSizeFactor; });
    loadGripFactor = Lanes(w, [](const Wheel& x) { return x.loadGripFactor; });
    camberSine = Lanes(w, [](const Wheel& x) { return x.camberSine; });
    frictionLimit = Lanes(w, [](const Wheel& x) { return x.frictionLimit; });
    combinedSlip = Lanes(w, [](const Wheel& x) { return x.combinedSlip; });
    peakSlipForAids = Lanes(w, [](const Wheel& x) { return x.peakSlipForAids; });
    limitedSlip = Lanes(w, [](const Wheel& x) { return x.limitedSlip; });
    normalisedForce = Lanes(w, [](const Wheel& x) { return x.normalisedForce; });
    longitudinalDeflection = Lanes(w, [](const Wheel& x) { return x.longitudinalDeflection; });
    treadTorque = Lanes(w, [](const Wheel& x) { return x.treadTorque; });
    inContact = Mask(w[0]->inContact != 0, w[1]->inContact != 0, w[2]->inContact != 0, w[3]->inContact != 0);
    planeBefore = Lanes3(w, [](const Wheel& x) { return x.planePoints[0]; });
    planeAfter = Lanes3(w, [](const Wheel& x) { return x.planePoints[1]; });
    plane = Lanes3(w, [](const Wheel& x) { return x.planePoints[2]; });
    normalBefore = Lanes3(w, [](const Wheel& x) { return x.normals[0]; });
    normalAfter = Lanes3(w, [](const Wheel& x) { return x.normals[1]; });
    normal = Lanes3(w, [](const Wheel& x) { return x.normals[2]; });
    gripBefore = Lanes(w, [](const Wheel& x) { return x.weights[0]; });
    gripAfter = Lanes(w, [](const Wheel& x) { return x.weights[1]; });
    grip = Lanes(w, [](const Wheel& x) { return x.weights[2]; });
    found = Mask(w[0]->contactFound != 0, w[1]->contactFound != 0, w[2]->contactFound != 0, w[3]->contactFound != 0);
    steerTaken = false;
    taken = true;
  }

  // The blended ground of a sub-step, b of the previous and a of the new,
  // for the wheels with a contact found.
  [[gnu::always_inline]] inline void Blend(float b, float a) {
    using namespace four;
    const V vb = All(b), va = All(a);
    plane = Pick(found, Add(Scaled(planeBefore, vb), Scaled(planeAfter, va)), plane);
    normal = Pick(found, Add(Scaled(normalBefore, vb), Scaled(normalAfter, va)), normal);
    grip = Pick(found, _mm_add_ps(_mm_mul_ps(gripBefore, vb), _mm_mul_ps(gripAfter, va)), grip);
  }

  // The tyre state kept in lanes back into the wheel records.
  [[gnu::always_inline]] inline void Put() const {
    using namespace four;
    const Out3 planeOut(plane), normalOut(normal);
    const Out groundGripOut(grip);
    const Out3 deflectionOut(deflection), anchorOut(anchorPoint), centreOut(contactCentre);
    const Out penetrationOut(penetration), lateralOut(lateralDeflection), peakOut(peakSlip);
    const Out angleOut(rotationAngle), heatOut(tyreHeat), compressionOut(compression), rateOut(compressionRate);
    const Out loadOut(verticalLoad), spinOut(angularVelocity), sizeFactorOut(contactSizeFactor);
    const Out gripOut(loadGripFactor), camberOut(camberSine), frictionOut(frictionLimit), combinedOut(combinedSlip);
    const Out aidsOut(peakSlipForAids), limitedOut(limitedSlip), normalisedOut(normalisedForce);
    const Out longitudinalOut(longitudinalDeflection), treadTorqueOut(treadTorque);
    const int touching = _mm_movemask_ps(inContact);
    for (int i = 0; i < 4; ++i) {
      Wheel* const x = wheel[i];
      x->deflection = deflectionOut[i];
      x->anchorPoint = anchorOut[i];
      x->contactCentre = centreOut[i];
      x->penetration = penetrationOut[i];
      x->lateralDeflection = lateralOut[i];
      x->peakSlip = peakOut[i];
      x->rotationAngle = angleOut[i];
      x->tyreHeat = heatOut[i];
      x->compression = compressionOut[i];
      x->compressionRate = rateOut[i];
      x->verticalLoad = loadOut[i];
      x->angularVelocity = spinOut[i];
      x->contactSizeFactor = sizeFactorOut[i];
      x->loadGripFactor = gripOut[i];
      x->camberSine = camberOut[i];
      x->frictionLimit = frictionOut[i];
      x->combinedSlip = combinedOut[i];
      x->peakSlipForAids = aidsOut[i];
      x->limitedSlip = limitedOut[i];
      x->normalisedForce = normalisedOut[i];
      x->longitudinalDeflection = longitudinalOut[i];
      x->treadTorque = treadTorqueOut[i];
      x->inContact = (touching >> i) & 1;
      x->planePoints[2] = planeOut[i];
      x->normals[2] = normalOut[i];
      x->weights[2] = groundGripOut[i];
    }
  }

  // The steering rotations of the wheels' present steer angles.
  [[gnu::always_inline]] inline const V* Steer() {
    uint32_t bits[4];
    for (int i = 0; i < 4; ++i) std::memcpy(&bits[i], &wheel[i]->steerAngle, sizeof bits[i]);
    if (steerTaken && bits[0] == steerAngleBits[0] && bits[1] == steerAngleBits[1] && bits[2] == steerAngleBits[2] &&
        bits[3] == steerAngleBits[3]) {
      return steer;
    }
    const FloatMatrix* S[4] = {&SteerMatrixOf(wheel[0]), &SteerMatrixOf(wheel[1]), &SteerMatrixOf(wheel[2]),
                               &SteerMatrixOf(wheel[3])};
    for (int e = 0; e < 9; ++e) steer[e] = _mm_setr_ps(S[0]->m[e], S[1]->m[e], S[2]->m[e], S[3]->m[e]);
    std::memcpy(steerAngleBits, bits, sizeof bits);
    steerTaken = true;
    return steer;
  }
};

// The fine step of four wheels of their own suspension (StepTyre with
// independent and advanceAngle set and coarse clear), wheel i in lane i,
// with the values of the step taken into the setup record: pivots and
// torques as StepTyre's pivot and torque, compression and rate the wheels'
// present compression and compression rate.
[[gnu::always_inline]] inline void StepFourTyres(FourTyreSetup& c, const FloatMatrix& R, four::V3 pivots,
                                                 four::V torques, four::V compression, four::V rate,
                                                 float* aligningSum, float h, float invH, int remote,
                                                 float heatScale) {
  using namespace four;
  Wheel* const* w = c.wheel;
  const Axle* const* axle = c.axle;
  const V zero = _mm_setzero_ps();
  const V one = All(1.0f);
  const V hh = All(h);

  // Steered wheel orientation and the tyre's base point.
  const V* S = c.Steer();
  V W[9];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      W[3 * i + j] = Row(All(R.m[3 * i]), All(R.m[3 * i + 1]), All(R.m[3 * i + 2]), V3{S[j], S[3 + j], S[6 + j]});
    }
  }
  const V3 C = Add(MulVec(W, c.centreOffset), pivots);

  const V r = c.r;
  const V k = c.k;
  const V ct = c.ct;
  const V d = c.d;
  const V rimGap = c.rimGap;
  const V3 n = c.normal;
  const V grip = c.grip;

  // Penetration below the blended ground plane.
  const V found = c.found;
  const V lateralOld = c.lateralDeflection;
  const V q = _mm_sub_ps(_mm_mul_ps(rimGap, rimGap), _mm_mul_ps(lateralOld, lateralOld));
  const V bulgeFound = _mm_sqrt_ps(Pick(_mm_cmpgt_ps(q, zero), q, zero));
  const V3 planePoint = c.plane;
  const V pFound = _mm_add_ps(_mm_sub_ps(Dot(Sub(planePoint, C), n), rimGap), bulgeFound);
  const V p = Pick(found, pFound, zero);
  const V bulge = Pick(found, bulgeFound, rimGap);
  const V contact = _mm_cmpgt_ps(p, zero);

  // In contact: load damping, contact pressure and spring load.
  const V3 oldCentre = c.contactCentre;
  const V penetrationOld = c.penetration;
  const V damped = remote != 0 ? zero : _mm_cmpneq_ps(penetrationOld, zero);
  const V dampingLoad = Pick(damped, _mm_mul_ps(_mm_mul_ps(_mm_sub_ps(p, penetrationOld), ct), All(invH)), zero);
  const Out x(_mm_div_ps(p, d));
  const V pressure = _mm_setr_ps(TableAt(axle[0]->contactPressure, axle[0]->tyrePressure, x[0]),
                                 TableAt(axle[1]->contactPressure, axle[1]->tyrePressure, x[1]),
                                 TableAt(axle[2]->contactPressure, axle[2]->tyrePressure, x[2]),
                                 TableAt(axle[3]->contactPressure, axle[3]->tyrePressure, x[3]));
  const V area = _mm_setr_ps(TableAt(axle[0]->contactArea, 0.0f, x[0]), TableAt(axle[1]->contactArea, 0.0f, x[1]),
                             TableAt(axle[2]->contactArea, 0.0f, x[2]), TableAt(axle[3]->contactArea, 0.0f, x[3]));
  const V halfGap = c.halfGap;
  const V b = Pick(_mm_cmpgt_ps(bulge, halfGap), bulge, halfGap);
  const V sizeFactor = _mm_mul_ps(_mm_mul_ps(pressure, _mm_add_ps(_mm_div_ps(rimGap, b), one)), All(0.5f));
  const V3 centre = Add(C, Scaled(n, p));
  const V springLoad = _mm_mul_ps(area, sizeFactor);
  const V load = _mm_add_ps(dampingLoad, springLoad);
  const V3 g = Sub(centre, oldCentre);
  const V K = c.K;
  const V loadTerm = Pick(_mm_cmpgt_ps(K, zero), _mm_div_ps(springLoad, K), zero);
  const V mu = _mm_div_ps(_mm_mul_ps(grip, All(4.0f)), _mm_add_ps(loadTerm, All(3.5f)));
  const V3 loadForce = Scaled(n, load);

  // Ground axes of the wheel.
  const V3 spin = MulVec(W, c.spinAxis);
  const V3 L = Cross(n, spin);
  const V3 T = Cross(L, n);
  const V camberSine = Dot(spin, n);
  const V av = c.angularVelocity;
  const V u = _mm_mul_ps(_mm_mul_ps(av, r), hh);
  const V e1 = c.e1;
  const V frictionLimit = _mm_mul_ps(springLoad, mu);
  const V3 D = c.deflection;
  const V speed = Pick(_mm_cmplt_ps(av, zero), Negated(av), av);

  // Sticky contact.
  const V stickyOn = _mm_cmplt_ps(speed, All(kHighWheelSpeed));
  V stickyLongitudinal = zero, stickyLateral = zero, stickyLimited = zero, stickyHeat = zero;
  if (_mm_movemask_ps(stickyOn) != 0) {
    const V theta = Pick(_mm_cmpgt_ps(r, zero), _mm_div_ps(u, r), zero);
    const V dl = Dot(L, D);
    const V dt = Dot(T, D);
    const V3 anchor = c.anchorPoint;
    const V3 ahead = Sub(Add(anchor, Scaled(L, _mm_mul_ps(theta, _mm_sub_ps(r, dl)))), Scaled(T, _mm_mul_ps(theta, dt)));
    const V3 back = Add(Add(anchor, Scaled(L, _mm_mul_ps(theta, _mm_add_ps(r, dl)))), Scaled(T, _mm_mul_ps(theta, dt)));
    const V3 rel = Sub(Pick(_mm_cmpgt_ps(u, zero), ahead, back), centre);
    const V longitudinal = Dot(rel, L);
    const V lateral = Dot(rel, T);
    const V fl = _mm_mul_ps(k, longitudinal);
    const V ft = _mm_mul_ps(k, lateral);
    const V force2 = _mm_add_ps(_mm_mul_ps(fl, fl), _mm_mul_ps(ft, ft));
    const V over = _mm_cmpgt_ps(force2, _mm_mul_ps(frictionLimit, frictionLimit));
    const V magnitude = _mm_sqrt_ps(force2);
    const V scale = _mm_div_ps(frictionLimit, magnitude);
    const V peakOld = c.peakSlip;
    const V hot = _mm_and_ps(over, _mm_and_ps(_mm_cmpge_ps(mu, All(1.2f)), _mm_cmpgt_ps(frictionLimit, zero)));
    const V heat = _mm_div_ps(_mm_mul_ps(_mm_mul_ps(magnitude, springLoad), All(heatScale)), frictionLimit);
    stickyLongitudinal = _mm_and_ps(stickyOn, Pick(over, _mm_mul_ps(longitudinal, scale), longitudinal));
    stickyLateral = _mm_and_ps(stickyOn, Pick(over, _mm_mul_ps(lateral, scale), lateral));
    stickyLimited = _mm_and_ps(stickyOn, _mm_and_ps(over, _mm_mul_ps(All(2.0f), peakOld)));
    stickyHeat = _mm_and_ps(stickyOn, _mm_and_ps(hot, heat));
  }
  const V stickyForce = _mm_and_ps(stickyOn, one);

  // Slip model.
  const V slipOn = _mm_cmpge_ps(speed, All(kLowWheelSpeed));
  V slipLongitudinal = zero, slipLateral = zero, slipLimited = zero, slipHeat = zero, slipForce = zero;
  V combinedSlip = zero, peakSlip = zero, peakForAids = zero;
  if (_mm_movemask_ps(slipOn) != 0) {
    const V backwards = _mm_cmplt_ps(u, zero);
    const V3 Lr = Pick(backwards, Scaled(L, All(-1.0f)), L);
    const V au0 = Pick(backwards, Negated(u), u);
    const V au = Pick(_mm_cmpgt_ps(au0, All(kSlipSpeedFloor)), au0, All(kSlipSpeedFloor));
    const V gl = Dot(g, Lr);
    const V slipL = _mm_sub_ps(_mm_div_ps(gl, au), one);
    const V slipT = _mm_div_ps(_mm_add_ps(_mm_mul_ps(_mm_mul_ps(gl, All(0.1f)), camberSine), Dot(g, T)), au);
    const V s = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(slipL, slipL), _mm_mul_ps(slipT, slipT)));
    const TyreCurve* const* curve = c.curve;
    V peak = _mm_div_ps(_mm_mul_ps(frictionLimit, c.stiffness), c.rk);
    const V badPeak = _mm_or_ps(_mm_cmpnge_ps(peak, All(kMinimumPeakSlip)), _mm_cmpgt_ps(peak, All(3.0e38f)));
    peak = Pick(badPeak, All(kMinimumPeakSlip), peak);
    const V twoPeak = _mm_mul_ps(All(2.0f), peak);
    const V limited = Pick(_mm_cmplt_ps(s, twoPeak), s, twoPeak);
    const V hot = _mm_and_ps(_mm_cmpgt_ps(limited, peak), _mm_cmpge_ps(grip, one));
    const V heat = _mm_mul_ps(_mm_mul_ps(_mm_sub_ps(_mm_div_ps(limited, peak), one), springLoad), All(heatScale));
    const Out at(_mm_div_ps(_mm_mul_ps(limited, c.knee), peak));
    const Out on(_mm_and_ps(_mm_and_ps(slipOn, contact), one));
    float value[4];
    for (int i = 0; i < 4; ++i) value[i] = on[i] != 0.0f ? curve[i]->Value(at[i]) : 0.0f;
    const V v = _mm_setr_ps(value[0], value[1], value[2], value[3]);
    const V f = Negated(
        _mm_div_ps(_mm_mul_ps(v, frictionLimit), Pick(_mm_cmpgt_ps(s, All(kSlipFloor)), s, All(kSlipFloor))));
    const V targetL = _mm_mul_ps(_mm_mul_ps(f, slipL), e1);
    const V targetT = _mm_mul_ps(_mm_mul_ps(f, slipT), e1);
    const V relax = Pick(_mm_cmpgt_ps(r, zero), _mm_div_ps(au0, r), zero);
    const V pl = Dot(D, Lr);
    const V pt = Dot(D, T);
    const V longitudinal = _mm_add_ps(pl, _mm_mul_ps(_mm_sub_ps(targetL, pl), relax));
    const V lateral = _mm_add_ps(pt, _mm_mul_ps(_mm_sub_ps(targetT, pt), relax));
    slipLongitudinal = _mm_and_ps(slipOn, Pick(backwards, Negated(longitudinal), longitudinal));
    slipLateral = _mm_and_ps(slipOn, lateral);
    slipLimited = _mm_and_ps(slipOn, limited);
    slipHeat = _mm_and_ps(slipOn, _mm_and_ps(hot, heat));
    slipForce = _mm_and_ps(slipOn, v);
    combinedSlip = s;
    peakSlip = peak;
    peakForAids = Pick(c.curveA, peak, twoPeak);
  }

  // Blend.
  const V low = _mm_cmplt_ps(speed, All(kLowWheelSpeed));
  const V high = _mm_cmpge_ps(speed, All(kHighWheelSpeed));
  const V t = _mm_mul_ps(_mm_sub_ps(speed, All(kLowWheelSpeed)), All(kBlendFactor));
  const V st = _mm_sub_ps(one, t);
  const auto blend = [&](V slip, V sticky) {
    return Pick(low, sticky, Pick(high, slip, _mm_add_ps(_mm_mul_ps(t, slip), _mm_mul_ps(st, sticky))));
  };
  const V treadLongitudinal = blend(slipLongitudinal, stickyLongitudinal);
  const V treadLateral = blend(slipLateral, stickyLateral);
  const V treadLimited = blend(slipLimited, stickyLimited);
  const V treadForce = blend(slipForce, stickyForce);
  const V treadHeat = blend(slipHeat, stickyHeat);

  // Tread force.
  const V3 deflection = Add(Scaled(L, treadLongitudinal), Scaled(T, treadLateral));
  const V3 anchorPoint = Add(centre, deflection);
  V3 tf = Scaled(deflection, k);
  if (remote == 0) tf = Pick(stickyOn, Add(tf, Scaled(Scaled(Sub(deflection, D), All(invH)), ct)), tf);
  const V3 treadForce3 = Add(loadForce, tf);
  const V treadTorque = _mm_mul_ps(Negated(Dot(tf, L)), r);
  const V netTorque = Pick(contact, _mm_add_ps(treadTorque, torques), torques);
  const V heatInput = _mm_and_ps(contact, treadHeat);
  V3 force = {_mm_and_ps(contact, treadForce3.x), _mm_and_ps(contact, treadForce3.y), _mm_and_ps(contact, treadForce3.z)};
  const V3 contactCentre = Pick(contact, centre, C);
  const Out3 givenForce(force);

  // Suspension.
  const V mass = c.mass;
  const V weight = c.weight;
  const V3 us = MulVec(R, c.suspensionDirection);
  const V damping = Pick(_mm_cmple_ps(rate, zero), c.reboundDamping, c.bumpDamping);
  const V3 loaded = Add(force, V3{zero, zero, weight});
  V fn = _mm_sub_ps(
      Dot(us, loaded),
      _mm_sub_ps(_mm_add_ps(_mm_mul_ps(damping, rate),
                            _mm_mul_ps(c.suspensionStiffness, compression)),
                 Lanes(w, [](const Wheel& x) { return x.antiRollForce; })));
  const V held = _mm_or_ps(_mm_and_ps(_mm_cmple_ps(fn, zero), _mm_cmple_ps(compression, zero)),
                           _mm_and_ps(_mm_cmpgt_ps(fn, zero),
                                      _mm_cmpge_ps(compression, c.maximumTravel)));
  fn = Pick(held, zero, fn);
  V next = _mm_add_ps(rate, _mm_mul_ps(_mm_div_ps(fn, mass), hh));
  next = Pick(_mm_cmpgt_ps(next, All(kRateLimit)), All(kRateLimit), next);
  next = Pick(_mm_cmplt_ps(next, All(-kRateLimit)), All(-kRateLimit), next);
  const V compressionRate = Pick(_mm_cmpgt_ps(mass, zero), next, rate);
  force = Sub(force, Scaled(us, fn));
  // The wheel's own weight.
  force.z = _mm_add_ps(force.z, weight);

  // Aligning torque about the steering axis (added for the front wheels).
  const Out aligning(Dot(Cross(Sub(contactCentre, pivots), force),
                         MulVec(R, c.steeringAxis)));

  // Spin; a wheel passing through 0 stops there.
  V spun = _mm_add_ps(av, _mm_mul_ps(_mm_div_ps(netTorque, c.rotationalInertia), hh));
  const V stops = _mm_or_ps(_mm_and_ps(_mm_cmpgt_ps(av, zero), _mm_cmplt_ps(spun, zero)),
                            _mm_and_ps(_mm_cmplt_ps(av, zero), _mm_cmpgt_ps(spun, zero)));
  spun = Pick(stops, zero, spun);
  V angle = _mm_add_ps(c.rotationAngle, _mm_mul_ps(hh, spun));
  angle = Pick(_mm_cmpgt_ps(angle, All(kSpinLimit)), _mm_sub_ps(angle, All(kSpinWrap)), angle);
  angle = Pick(_mm_cmplt_ps(angle, All(-kSpinLimit)), _mm_add_ps(angle, All(kSpinWrap)), angle);

  // Tyre heat: the input, cooling towards 20.
  const V heatOld = c.tyreHeat;
  c.tyreHeat = (_mm_add_ps(
      heatOld, _mm_sub_ps(heatInput, _mm_mul_ps(_mm_mul_ps(_mm_sub_ps(heatOld, All(20.0f)), hh), All(0.5f)))));

  // The tyre state in lanes, as each wheel's branch of the step left it.
  const V written = _mm_and_ps(contact, slipOn);
  c.contactSizeFactor = Pick(contact, sizeFactor, c.tyrePressure);
  c.lateralDeflection = _mm_and_ps(contact, treadLateral);
  c.penetration = _mm_and_ps(contact, p);
  c.deflection = V3{_mm_and_ps(contact, deflection.x), _mm_and_ps(contact, deflection.y), _mm_and_ps(contact, deflection.z)};
  c.limitedSlip = _mm_and_ps(contact, treadLimited);
  c.verticalLoad = _mm_and_ps(contact, load);
  c.loadGripFactor = _mm_and_ps(contact, mu);
  c.treadTorque = _mm_and_ps(contact, treadTorque);
  c.inContact = contact;
  c.frictionLimit = _mm_and_ps(contact, frictionLimit);
  c.normalisedForce = _mm_and_ps(contact, treadForce);
  c.contactCentre = contactCentre;
  c.anchorPoint = Pick(contact, anchorPoint, C);
  c.camberSine = Pick(contact, camberSine, c.camberSine);
  c.combinedSlip = Pick(written, combinedSlip, c.combinedSlip);
  c.peakSlip = Pick(written, peakSlip, c.peakSlip);
  c.peakSlipForAids = Pick(written, peakForAids, c.peakSlipForAids);
  c.longitudinalDeflection = Pick(contact, treadLongitudinal, c.longitudinalDeflection);
  c.compression = compression;
  c.compressionRate = compressionRate;
  c.angularVelocity = spun;
  c.rotationAngle = angle;

  // What the car's step reads at every sub-step, and what the wheels give
  // to other records, wheel by wheel.
  const int touching = _mm_movemask_ps(contact);
  const Out3 centreOut(contactCentre), forceOut(force);
  const Out compressionOut(compression), spunOut(spun);
  for (int i = 0; i < 4; ++i) {
    Wheel* const x = w[i];
    PhysicsBody* body = x->contactRay.partner;
    if (((touching >> i) & 1) != 0 && body != nullptr) {
      const FloatVec impulse = givenForce[i] * h;
      body->impulse -= impulse;
      body->angularImpulse -= Cross(FixedDifference(x->contactRay.hit, body->position), impulse);
    }
    x->contactCentre = centreOut[i];
    x->force = forceOut[i];
    x->compression = compressionOut[i];
    if (x->axleIndex != 0 && aligningSum != nullptr) *aligningSum += aligning[i];
    x->angularVelocity = spunOut[i];
  }
}

}  // namespace tyre_model

#else

namespace tyre_model {
inline constexpr bool kFourTyreStep = false;
struct FourTyreSetup {
  bool taken = false;
  float blendBefore = 0.0f, blendAfter = 0.0f;
  bool blendGiven = false;
  void Put() const {}
};
}  // namespace tyre_model

#endif
