// Smoke and dust puffs: one fixed list of at most 1024 particles that age
// in 10 ms physics steps, drift from their own velocity towards the wind as
// they fade, and are drawn as camera-facing quads with the "DUSTALPHA"
// material. Nothing is allocated at run time; the order of the list is not
// kept (a removed puff takes the last one's place).
#pragma once
#include <cstdint>

#include "base/fixed_math.h"
#include "gfx/colour.h"

constexpr int kMaxPuffs = 1024;

struct Puff {
  FixedVec position;   // 16.16 metres
  FixedVec velocity;   // 16.16 metres per second
  Fixed startRadius;   // 16.16 metres, at age 0
  Fixed endRadius;     // 16.16 metres, at the end of the lifetime
  Colour colour;       // red, green, blue; the fourth byte is the opacity 0..255
  int32_t age;         // ms, 0 when added
  int32_t lifetime;    // ms
};

extern Puff Puffs[kMaxPuffs];
extern int PuffCount;

// Empties the list (at program start and when a race starts).
void ClearPuffs();

// Appends a puff of age 0; ignored when the list is full.
void AddPuff(const FixedVec& position, const FixedVec& velocity, Fixed startRadius, Fixed endRadius,
             const Colour* colour, int32_t lifetime);

// One 10 ms step for every puff. With f = (1 - age / lifetime)^2 (16.16)
// after ageing, a puff is removed when f is below 1025 (about 0.0156), when
// its lifetime has run out, or when its lifetime is 0 or less; the others
// move by (W + (velocity - W) f) x 10 ms, W the world's wind (none without
// a world).
void UpdatePuffs();

// Draws every puff in front of the camera through the 3D batch: size grows
// from the start to the end radius, opacity falls with age and with
// "Smoke LOD", and fades in between 1 and 2 m from the eye; puffs nearer
// than 1 m are skipped.
void DrawPuffs();
