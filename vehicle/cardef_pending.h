// Least forms of the wheel, axle, engine-data and mass-model services that
// the car definition reader and the setup application call, until their
// own files arrive. Only the fields and operations these callers use.
#pragma once
#include <cstdint>

#include "app/fixed_math.h"

struct BinaryFile;
struct Engine;
struct MeshObject;
struct ColouredShape;
class Car;

constexpr int TYRE_TABLE_SIZE = 64;

// One wheel of a car.
struct Wheel {
  float rideHeight = 0.0f;          // z of the mounting point in car space, m
  float springStiffness = 0.0f;     // N/m
  float bumpDamping = 0.0f;         // N s/m
  float reboundDamping = 0.0f;      // N s/m
  float rotationalInertia = 0.0f;   // kg m^2
  float maxBrakeTorque = 0.0f;      // N m
  float toe = 0.0f;                 // radians
  float maxTravel = 0.0f;           // m
  float mass = 0.0f;                // kg
  int32_t driven = 0;               // 1 when the drivetrain drives this wheel
  int32_t axleIndex = 0;            // 0 rear, 1 front
  FloatVec position{};              // hull frame, m
  FloatVec offsetFromMass{};        // position minus the centre of mass, m
  FloatVec steeringAxis{};          // unit vector
  FloatVec suspensionDirection{};   // unit vector
  int32_t words[5] = {};            // step words the setup application zeroes

  Wheel() { Reset(); }
  // Clears the step state of the wheel.
  void Reset();
  // Three floats: the wheel centre x, y, z in the hull frame; the axle is
  // the front one when y > 0.
  void Read(BinaryFile* file);
};

// One axle: tyre and rim sizes from the definition, tyre tables from the
// setup application.
struct Axle {
  int32_t tyreType = 0;             // 0..7, from the setup
  int32_t kind = 0;                 // 0..4 from the definition
  float tyreWidth = 0.0f;           // m
  float aspectRatio = 0.0f;         // sidewall height / width
  float rimRadius = 0.0f;           // m
  float rimWidth = 0.0f;            // m
  float suspensionTop = 0.0f;       // m
  float tyrePressure = 0.0f;        // N/m^2, from the setup
  float deflectionStep = 0.0f;      // m per table entry
  float contactArea[TYRE_TABLE_SIZE] = {};      // m^2 at 1..64 steps
  float contactPressure[TYRE_TABLE_SIZE] = {};  // N/m^2 at 1..64 steps
  int32_t diffActive = 0;           // the axle's differential works
  float longitudinalOffset = 0.0f;  // y of the axle from the centre of mass, m
  MeshObject* hubMesh = nullptr;    // the axle's wheel mesh tree, owned

  Axle() = default;
  Axle(const Axle&) = delete;
  Axle& operator=(const Axle&) = delete;
  // Frees the wheel mesh.
  ~Axle();

  // Tyre radius = width x aspect + rim radius, m.
  float TyreRadius() const { return tyreWidth * aspectRatio + rimRadius; }
  // The tyre's contact width, m.
  float ContactWidth() const { return tyreWidth; }
  // Five floats (width, aspect, rim radius, rim width, suspension top) and
  // the kind.
  void Read(BinaryFile* file);
  // The tyre and rim geometry of the axle for its steering pivot offset (m)
  // and detail mode.
  void BuildGeometry(float pivotOffset, int colourRow, ColouredShape* shape, int mode, int unrestricted);
};

// The engine block of a car definition (engine data, then the engine
// sound data) read with the definition's version.
void ReadEngineData(Engine* engine, BinaryFile* file, int version);
// The engine figures derived from its data and the car class.
void ApplyEngineClassLimits(Engine* engine, int classIndex);
// The engine's maximum power, W.
float EngineMaximumPower(const Engine* engine);
// Engine running state back to rest (placing a car on the ground).
void ResetEngineRunningState(Engine* engine);
