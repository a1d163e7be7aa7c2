// A one-wheel test rig for the tyre force model: a quarter of a car (a
// body of given mass on one wheel) on flat ground, stepped the way the
// car's wheel pass steps a wheel.
//
// The car's reference position stays at the origin and the body moves in
// world axes, so the contact values the tyre model reads (the blended
// ground point, normal and grip) need no shifting between steps. Each
// sub-step: the suspension's compression moves by h x rate and is held
// within its travel (fine mode), the wheel's pivot is the body's mounting
// point plus the compression along the suspension direction (fine mode),
// the tyre model runs, and the body is pushed by the wheel's force, any
// extra force and its own weight.
#pragma once
#include "base/fixed_math.h"
#include "vehicle/axle.h"
#include "vehicle/wheel.h"

// Tables the way the setup application fills them: contact area and
// pressure at deflections 1 .. 64 steps of radius / 64.
void FillContactTables(Axle* axle);

// A 205/55 tyre on a 0.19 m rim at 2.0e5 N/m^2, geometry built and its
// tables filled; the tyre type given.
void MakeTestAxle(Axle* axle, int tyreType = 3);

struct TyreRig {
  Axle axle;
  Wheel wheel;
  FloatMatrix R{{1, 0, 0, 0, 1, 0, 0, 0, 1}};
  FloatVec mount{0.0f, 0.0f, 0.0f};  // the body's mounting point of the wheel, m
  FloatVec velocity{0.0f, 0.0f, 0.0f};
  float bodyMass = 250.0f;           // kg carried by this wheel
  float gravity = -9.81f;
  bool moveX = true, moveY = true, moveZ = true;  // false pins the body along that axis
  bool coarse = false;
  float aligning = 0.0f;

  // The wheel's setup: 40 kN/m spring, 15 kg, 0.15 m travel, spin axis x,
  // rolling along +y; flat ground at z = 0 of the given grip and surface.
  // The tyre hangs 1 cm above the ground at compression 0.
  explicit TyreRig(float grip = 1.0f, int surfaceKind = 0, int tyreType = 3);

  // Sub-step length: 0.5 ms in fine mode, 10 ms in coarse mode.
  float Step() const { return coarse ? 0.01f : 0.0005f; }

  // One sub-step with the torque on the wheel (N m) and an extra force on
  // the body (N).
  void SubStep(float torque, FloatVec extraForce = {0.0f, 0.0f, 0.0f});

  // Sub-steps for the given time (s).
  void Run(float seconds, float torque, FloatVec extraForce = {0.0f, 0.0f, 0.0f});
};
