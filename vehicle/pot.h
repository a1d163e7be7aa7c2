// Pot: a model made by revolving a 2D profile about the vertical axis, kind
// 1 of the world's model table. This holds the record and its reading.
//
// Record, little-endian: 16-byte name, s32 potCount, f32 potRadius, the
// profile (s32 count, then float pairs), s32 edgeCount, then the edges
// (16 bytes each, the surfaces' ShapeEdge form).
#pragma once
#include <cstdint>

#include "gfx/point_list_2d.h"

struct ShapeEdge;
struct WorldReader;

// Most profile points and edges a record may hold.
constexpr int POT_MAX_POINTS = 1024;
constexpr int POT_MAX_EDGES = 1024;

struct Pot : PointList2D {
  char name[16] = {};
  int32_t potCount = 16;        // rings around the axis
  float potRadius = 300.0f;
  int32_t edgeCount = 0;
  ShapeEdge* edges = nullptr;   // edgeCount, new[]

  Pot() = default;
  ~Pot() override;
  void Destroy() override;  // frees the edges and the profile

  // Reads the record; counts beyond their limits or the remaining bytes
  // fail the reader. Returns false then.
  bool Read(WorldReader* file, int version);
};
