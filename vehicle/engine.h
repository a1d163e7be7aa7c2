// Engine: the car's engine model.
//
// Every Car owns one Engine. It holds the engine data of the car definition
// (displacement, cylinders, layout, turbocharger, torque and inertia
// factors), the figures derived from them and from the car's class (peak
// torque, top speed, curve width, inertia, friction, turbo constants,
// maximum power and torque), the running state that the 10 ms car step
// advances (speed, crank angle, throttle, clutch, turbo, health) and the
// engine-sound data that the car sound reads.
//
// Units: engine speed in rad/s (1000 rpm = 104.7198 rad/s), angles in
// radians, torque in N m, power in W, displacement in cc. All arithmetic is
// single precision.
//
// Torque model, with T the peak torque, w_peak its speed and k the friction
// coefficient:
//   drive torque    T / (((w - w_peak) / width)^2 + 1)
//   friction torque -0.015 T - k w^2 for w > 0, +0.015 T + k w^2 otherwise
// The engine's top speed is where the two meet; beyond 0.95 of the maximum
// speed the engine wears (health falls), and a worn engine gives less.
#pragma once
#include <cstdint>

#include "sound/wave_curve.h"

struct BinaryFile;

constexpr int ENGINE_SOUND_CURVES = 12;

// Engine layouts (the layout byte of the car data).
constexpr int ENGINE_LAYOUT_INLINE = 0;
constexpr int ENGINE_LAYOUT_FLAT = 1;
constexpr int ENGINE_LAYOUT_V = 2;

// Flags bit 0: turbocharged.
constexpr int32_t ENGINE_FLAG_TURBO = 1;

// Speeds the model is built on.
constexpr float ENGINE_RPM_TO_RAD = 0.1047198f;      // rad/s per rpm
constexpr float ENGINE_START_SPEED = 104.7198f;      // rad/s, 1000 rpm
constexpr float TURBO_REFERENCE_SPEED = 15707.96f;   // rad/s, 150000 rpm
constexpr float CRANK_ANGLE_LIMIT = 100.530975f;     // 32 pi
constexpr float CRANK_ANGLE_TURN = 201.06195f;       // 64 pi

struct Engine {
  // --- Engine data and derived figures ------------------------------------
  int32_t flags;               // bit 0 turbocharged
  float frictionCoefficient;   // k of the quadratic friction term, N m s^2
  float idleFrictionRatio;     // -friction / drive torque at 104.71 rad/s
  float inertia;               // crankshaft moment of inertia, kg m^2
  float displacement;          // cc
  int32_t cylinders;           // cylinder count
  int32_t layout;              // 0 inline, 1 flat, 2 V (not clamped)
  float maximumBoost;          // boost at full turbo speed, x ambient, 0..3
  float torqueFactor;          // multiplies the peak torque

  // --- Engine-sound parameters read with the engine ------------------------
  float lineLength[3];         // resonator line lengths, 165ths of a second
  float lineFeedback[3];       // resonator line feedbacks
  float lengthModulation[3];   // resonator length modulation factors
  float lowPass;               // low-pass coefficient
  float shaperStartSlope;      // shaping kind 1: slope a
  float shaperEndSlope;        // shaping kind 1: slope b
  int32_t shapingKind;         // 1 cubic, 2 soft limit
  float softLimit;             // shaping kind 2
  float turboWhineSmoothing;
  float driveWhineSmoothing1;
  float driveWhineSmoothing2;

  // --- Clutch and drive ----------------------------------------------------
  float clutchTorqueLimit;     // 2 x maximum torque, N m
  float clutchStiffness;       // 5 x maximum torque, N m per rad
  float driveRatio;            // engine : driven wheels, 0 in neutral (set each step)
  float clutchTorque;          // torque the clutch spring transmits, N m

  // --- Derived figures -----------------------------------------------------
  float peakTorque;            // T, N m
  float maximumSpeed;          // w_max, rad/s
  float peakTorqueFraction;    // w_peak / w_max
  float inertiaFactor;
  float peakTorqueSpeed;       // w_peak, rad/s
  float torqueCurveWidth;      // rad/s
  float turboInertia;
  float turboDrag;
  float maximumPower;          // W
  float maximumPowerSpeed;     // rad/s
  float maximumTorque;         // N m
  float maximumTorqueSpeed;    // rad/s

  // --- Running state -------------------------------------------------------
  float health;                // 1 intact .. 0 worn out
  float clutchEngagement;      // 0 open .. 1 closed (set by the car step)
  float clutchAngle;           // driven side of the clutch spring, rad
  float speed;                 // engine speed, rad/s, never negative
  float throttle;              // 0..1 (set by the car step)
  float crankAngle;            // rad, within +-32 pi
  int32_t running;             // 1 when the engine fires
  float turboSpeed;            // rad/s
  float manifoldGauge;         // manifold pressure ratio - 1
  float displayedBoost;        // smoothed positive manifold gauge (car step)
  float boost;                 // current boost, x ambient

  // --- Engine-sound state and data -----------------------------------------
  float load;                  // manifold ratio relative to full boost
  float speedRatio;            // speed / maximum-power speed, 0..1
  float grainNoiseFactor;
  float engineGain;            // multiplies every engine-sound voice
  float turboWhineGain;
  float pulseGainFactor;
  float driveWhineGain1;
  float driveWhineGain2;
  float pulseFactors[4];       // always 1.839, 0.717, 1.317, 0.127
  float gainScale;
  WaveCurve curves[ENGINE_SOUND_CURVES];
  int32_t cylinderIndex;       // the engine voice's current cylinder
  int16_t curveSeeds[ENGINE_SOUND_CURVES];

  // Empty curves, then SetDefaults.
  Engine();
  ~Engine() {}
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The defaults of every data field (2800 cc, 4 inline cylinders, no
  // turbo, boost and factors 1.0, peak torque at 2/3 of the top speed, the
  // engine-sound defaults); the 12 curve seeds each take the next value of
  // RandomSeed (seed x 5 + 1, 16 bits); then ResetRunningState and
  // ResetHealth. The derived figures are 0 until ApplyClassLimits.
  void SetDefaults();

  // Throttle 0.05, clutch engaged 1.0; angles, speeds, boost, gauges,
  // running, clutch torque and the cylinder index 0. When the car is placed.
  void ResetRunningState();

  // Health 1.0. When the car's race state is reset.
  void ResetHealth();

  // Running, and at least 104.7198 rad/s.
  void Start();
  // Not running.
  void Stop();

  // Combustion torque curve at speed w (rad/s), N m; never 0.
  float DriveTorque(float w) const;
  // Friction at speed w (rad/s), N m; w = 0 counts as turning backward.
  float FrictionTorque(float w) const;

  // One free step of dt seconds (no gear engaged, or the clutch half open
  // or more): integrates the speed under combustion, friction and the
  // stored clutch torque, wears an over-speeding engine, turns the crank
  // (wrapping it and the clutch angle together) and spins the turbo.
  // Returns the net torque on the crankshaft, N m.
  float StepFree(float dt);

  // With a gear engaged and the clutch closed past half: the drivetrain
  // sets speed and crank angle; this follows the turbo to the throttle,
  // wraps the angles and places the clutch angle so that the spring carries
  // exactly the engine's own torque.
  void StepCoupled();

  // The clutch spring's torque from the twist (crank - clutch angle),
  // limited to engagement x limit; beyond the limit the clutch slips (its
  // angle follows so the twist is at the limit). 0 in neutral (ratio 0).
  // Stores and returns it, N m.
  float UpdateClutchTorque();
  // UpdateClutchTorque x drive ratio: the torque into the driveline.
  float OutputTorque();
  // Minus the stored clutch torque.
  float ClutchReaction() const;

  // Clamps the data to the class row (boost 0..3, displacement and
  // cylinders to the class) and derives every figure, including the
  // 255-point scan for maximum torque and power. An index beyond the class
  // table uses row 0.
  void ApplyClassLimits(int classIndex);

  // The engine block of the car definition in the form of the version,
  // then ReadSound. Fields the version lacks keep their values.
  void Read(BinaryFile* file, int version);
  // The engine-sound block in the form of the version, then
  // PrepareSoundCurves.
  void ReadSound(BinaryFile* file, int version);
  // Sorts and samples all 12 curves.
  void PrepareSoundCurves();

  // n = w_max in thousands of rpm (truncated): out[0] = n + 1 (the dial's
  // top), out[2] = n (its last full thousand); out[1] is not written.
  void GetRevDialRange(int32_t* out) const;

  // Displacement x 0.05 kg.
  float GetMass() const;

  // The block's extent (x, y, z in m) from c = displacement^(1/3): flat
  // 0.032c, 0.026c, 0.012c; V 0.024c, 0.026c, 0.016c; any other layout
  // 0.016c, 0.034c, 0.018c. swapXY nonzero exchanges x and y.
  void GetBlockSize(float* out, int swapXY) const;

  // The three info lines ("Engine : 2.8 litre inline 4", torque, power)
  // into caller buffers of at least ENGINE_INFO_SIZE bytes each.
  void FormatInfo(char* engineLine, char* torqueLine, char* powerLine) const;

 private:
  // Manifold gauge from the stored boost; returns the combustion torque Tc
  // and the effective torque Te (0 when not running).
  float CombustionTorque(float* effective);
  // The +-32 pi wrap of crank and clutch angle together.
  void WrapAngles();
};

// Size of each buffer that Engine::FormatInfo fills.
constexpr int ENGINE_INFO_SIZE = 128;
