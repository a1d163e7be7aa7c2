/*
 * Keeps the live puffs packed at the front of one array: AddPuff writes at PuffCount, UpdatePuffs
 * fills a hole from the end, and DrawPuffs reads only up to PuffCount. Stepping and drawing both
 * derive their fade from age and lifetime, squared for drift and removal but linear for size and
 * opacity. Drawing changes no puff, so it may run several times between steps.
 */
#include "gfx/puffs.h"

#include <cmath>

#include "base/config.h"
#include "gfx/camera.h"
#include "gfx/camera.h"
#include "gfx/engine/transforms.h"
#include "gfx/engine/draw_batch.h"
#include "gfx/engine/fog_blend.h"
#include "gfx/engine/material.h"
#include "world/world.h"

Puff Puffs[kMaxPuffs];
int PuffCount = 0;

void ClearPuffs() { PuffCount = 0; }

void AddPuff(const FixedVec& position, const FixedVec& velocity, Fixed startRadius, Fixed endRadius,
             const Colour* colour, int32_t lifetime) {
  if (PuffCount >= kMaxPuffs) return;
  Puff& p = Puffs[PuffCount++];
  p.position = position;
  p.velocity = velocity;
  p.startRadius = startRadius;
  p.endRadius = endRadius;
  p.colour = *colour;
  p.age = 0;
  p.lifetime = lifetime;
}

namespace {

Fixed WindComponent(float metresPerSecond) {
  return static_cast<Fixed>(std::lround(metresPerSecond * 65536.0f));
}

// 1 - age / lifetime in 16.16, in 64 bits so long ages cannot overflow.
int64_t RemainingFraction(const Puff& p) {
  return 65536 - (static_cast<int64_t>(p.age) * 65536) / p.lifetime;
}

// One component's 10 ms move: (w + (v - w) f) x 655 / 65536.
Fixed StepComponent(Fixed velocity, Fixed wind, int64_t f) {
  // At 4 m/s, no wind and f = 16384 the drift is 65536, 1 m/s, and the move 655, about 0.01 m.
  int64_t drift = wind + ((static_cast<int64_t>(velocity) - wind) * f >> 16);
  return static_cast<Fixed>(drift * 655 >> 16);
}

}  // namespace

void UpdatePuffs() {
  FixedVec wind = {0, 0, 0};
  if (CurrentWorld)
    wind = {WindComponent(CurrentWorld->wind[0]), WindComponent(CurrentWorld->wind[1]),
            WindComponent(CurrentWorld->wind[2])};
  int i = 0;
  while (i < PuffCount) {
    Puff& p = Puffs[i];
    p.age += 10;
    // A puff past its lifetime would square a negative remainder back above
    // the limit and live on, so running out removes it as well.
    int64_t f = p.lifetime > 0 ? RemainingFraction(p) : 0;
    // With a lifetime of 1000 ms, age 870 leaves 8520, squared 1107, and the puff stays; age 880
    // leaves 7865, squared 943, and it goes.
    if (f > 0) f = f * f >> 16;
    if (f < 1025) {
      // The index stays put after a removal, because the puff moved here from the end has not had
      // its step yet.
      if (i != PuffCount - 1) Puffs[i] = Puffs[PuffCount - 1];
      PuffCount--;
      continue;
    }
    p.position.x += StepComponent(p.velocity.x, wind.x, f);
    p.position.y += StepComponent(p.velocity.y, wind.y, f);
    p.position.z += StepComponent(p.velocity.z, wind.z, f);
    i++;
  }
}

void DrawPuffs() {
  if (!CurrentView) return;
  const int s = 255 - static_cast<int>(std::lround(96.0f * CfgSmokeLOD));
  // The corners below are already relative to the eye and along the camera axes, so the camera
  // transform must not be applied to them again.
  SetViewMatrix(nullptr);
  BeginBatch3D(GetMaterial("DUSTALPHA", 0, 0, 0, 0, nullptr));
  for (int i = 0; i < PuffCount; i++) {
    const Puff& p = Puffs[i];
    // A puff added with no lifetime can still be in the list before its first step, and the next
    // line divides by it.
    if (p.lifetime <= 0) continue;
    int64_t t = (static_cast<int64_t>(p.age) * 65536) / p.lifetime;
    if (t > 65536) t = 65536;
    float r = (p.startRadius + ((static_cast<int64_t>(p.endRadius) - p.startRadius) * t >> 16)) / 65536.0f;
    FixedVec d, v;
    SubVec(&p.position, &CurrentView->position, &d);
    MulMatrixVec(&CameraAxes, &d, &v);
    if (v.z <= 65536) continue;
    int64_t base = v.z < 2 * 65536 ? (static_cast<int64_t>(s) * (v.z - 65536)) >> 16 : s;
    // Halfway through its life, with s = 159 and opacity 128, a puff beyond 2 m gets 79 and then
    // 39.
    int64_t alpha = ((base * (65536 - t)) >> 16) * p.colour.flags >> 8;
    if (alpha < 0) alpha = 0;
    if (alpha > 255) alpha = 255;
    uint32_t colour = static_cast<uint32_t>(alpha) << 24 | static_cast<uint32_t>(p.colour.r) << 16 |
                      static_cast<uint32_t>(p.colour.g) << 8 | p.colour.b;
    float x = v.x / 65536.0f, y = v.y / 65536.0f, z = v.z / 65536.0f;
    int lowerLeft = AddVertex3D(x - r, y - r, z, 0.0f, 0.0f, colour);
    int lowerRight = AddVertex3D(x + r, y - r, z, 1.0f, 0.0f, colour);
    int upperLeft = AddVertex3D(x - r, y + r, z, 0.0f, 1.0f, colour);
    int upperRight = AddVertex3D(x + r, y + r, z, 1.0f, 1.0f, colour);
    AddTriangle(lowerLeft, upperLeft, lowerRight);
    AddTriangle(lowerRight, upperLeft, upperRight);
  }
  // Set before the flush, which draws the queued quads.
  SetBlendMode(1, 0, 1, 0);
  FlushBatch3D();
  SetBlendMode(0, 1, 1, 0);
  UpdateCameraMatrix();
}
