// The sky dome: 32 segments by 8 rings around the camera, its top at the
// dome height above the eye and its rim on the horizon at the visibility
// distance. The upper half carries the sky texture as a polar map (zenith
// in the centre, horizon on the inscribed circle); the lower half is the
// same shape mirrored below the eye and drawn untextured in the ground or
// fog colour.
#pragma once
#include <cstdint>

#include "base/fixed_math.h"

constexpr int SKY_SEGMENTS = 32;
constexpr int SKY_RINGS = 8;
constexpr int SKY_VERTICES = 1 + SKY_SEGMENTS * SKY_RINGS;            // 257
constexpr int SKY_TRIANGLES = SKY_SEGMENTS + 2 * SKY_SEGMENTS * (SKY_RINGS - 1);  // 480

struct SkyVertex {
  FixedVec position;  // world, 16.16 m
  float u, v;         // texture coordinates
};

// Builds one half of the dome. visibility and height are in m, rotation in
// radians about the vertical (taken as a 16-bit angle, rounded), camera the
// eye's world position. Vertex 0 is the top (or, for the lower half, the
// bottom); ring l vertex w is 1 + 32 l + w. Ring l lies at height
// height x cos((l + 1) pi / 16) (0 on ring 7) with radius
// visibility x sin((l + 1) pi / 16), its vertices at angles
// (w + 0.5) pi / 16. The lower half negates the heights and winds its
// triangles the other way. Writes SKY_VERTICES vertices and
// 3 x SKY_TRIANGLES indices; the trigonometry tables must be built.
void BuildSkyDome(float visibility, float height, float rotation, const FixedVec& camera, int lower,
                  SkyVertex* vertices, uint16_t* indices);
