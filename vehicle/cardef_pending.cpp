#include "vehicle/cardef_pending.h"

#include "app/binary_file.h"
#include "gfx/mesh_object.h"
#include "vehicle/car.h"
#include "vehicle/engine.h"

void Wheel::Reset() {}

void Wheel::Read(BinaryFile* f) {
  position.x = ReadFloat(f);
  position.y = ReadFloat(f);
  position.z = ReadFloat(f);
  axleIndex = position.y > 0.0f ? 1 : 0;
}

Axle::~Axle() { delete hubMesh; }

void Axle::Read(BinaryFile* f) {
  tyreWidth = ReadFloat(f);
  aspectRatio = ReadFloat(f);
  rimRadius = ReadFloat(f);
  rimWidth = ReadFloat(f);
  suspensionTop = ReadFloat(f);
  kind = ReadInt(f);
}

void Axle::BuildGeometry(float, int, ColouredShape*, int, int) {}

namespace {
void Skip(BinaryFile* f, int bytes) {
  for (int i = 0; i < bytes; ++i) ReadByte(f);
}
}  // namespace

// The engine block of version 247 passed over: flags, displacement,
// cylinders, layout, turbo word, boost, torque factor, peak fraction,
// inertia factor; the sound block: two floats, 12 curves, 12 seeds and 27
// further values.
void ReadEngineData(Engine*, BinaryFile* f, int) {
  Skip(f, 4 + 4 + 1 + 1 + 2 + 4 + 4 + 4 + 4);
  Skip(f, 8);
  for (int c = 0; c < 12; ++c) {
    int n = ReadInt(f);
    Skip(f, n * 16);
  }
  Skip(f, 12 * 2);
  Skip(f, 4 * 5 + 16 + 4 + 9 * 4 + 4 + 8 + 8 + 12);
}

void ApplyEngineClassLimits(Engine*, int) {}

float EngineMaximumPower(const Engine*) { return 150000.0f; }

void ResetEngineRunningState(Engine* engine) {
  engine->running = 0;
  engine->speed = 0.0f;
}

// Mass model: the body shell as a surface of the body density, with the
// wheels' mass added at the centre.
void Car::ComputeMassModel(int pass) {
  if (pass != 1) return;
  mass = 0.0f;
  centre = FloatVec{0.0f, 0.0f, 0.0f};
  inertia = FloatMatrix{};
  if (!ComputeMassFromHull(bodyDensity)) {
    mass = 1200.0f;
  }
}
