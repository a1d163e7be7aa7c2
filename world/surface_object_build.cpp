// The drawable piece of a surface at one level of detail: its rings swept
// with their normals through the mesh builder.
#include <cmath>
#include <vector>

#include "base/sim_math.h"
#include "gfx/mesh_builder.h"
#include "gfx/mesh_piece.h"
#include "world/pot_placement.h"
#include "world/shape_point.h"
#include "world/surface_fixed.h"
#include "world/surface_object_record.h"
#include "world/world.h"

namespace {

// Turns the surface's curves into one drawable mesh piece. BuildPiece copies the edges, then
// places ring after ring and passes each to the shared mesh builder, between its Begin and Finish
// calls. RingNormals derives the matching normals from the slopes of the same cubics, and runs
// only when the level has no light data.
constexpr float K = 1.0f / 65536.0f;

// Horner form, highest power first; the coefficients are 16.16 and K scales the result, while t is
// already a plain float.
float CubicAt(const Fixed* k, float t) { return ((k[0] * t + k[1]) * t + k[2]) * t * K + k[3] * K; }
float CubicSlopeAt(const Fixed* k, float t) { return ((3.0f * k[0] * t + 2.0f * k[1]) * t + k[2]) * K; }

}  // namespace

// Edge e fills normals[2e] and normals[2e + 1], so the buffer needs two entries per edge.
void SurfaceObject::RingNormals(Fixed T, FixedVec* normals) const {
  const float t = T * K;
  const float ax0 = startAcross.x * K, ay0 = startAcross.y * K;
  // Widened to 64 bits first, so the difference of two far apart values cannot overflow.
  const float dax = (endAcross.x - static_cast<int64_t>(startAcross.x)) * K;
  const float day = (endAcross.y - static_cast<int64_t>(startAcross.y)) * K;
  const float gx = (endPoint.x - static_cast<int64_t>(startPoint.x)) * K;
  const float gy = (endPoint.y - static_cast<int64_t>(startPoint.y)) * K;
  // D(t), the across vector of the ring (metres).
  const float dx = ax0 + t * dax, dy = ay0 + t * day;
  const float length = SimSqrt(dx * dx + dy * dy);
  const float ux = length > 0.0f ? dx / length : 0.0f, uy = length > 0.0f ? dy / length : 0.0f;
  for (int e = 0; e < edgeCount; ++e) {
    const int a = edges[e].from, b = edges[e].to;
    for (int end = 0; end < 2; ++end) {
      FixedVec& out = normals[2 * e + end];
      out = {0, 0, 0};
      const int c = end == 0 ? a : b;
      // The range tests must come before curves[c] is read; a skipped end keeps the zero normal
      // set above.
      if (a < 0 || a >= curveCount || b < 0 || b >= curveCount || curves[c].pinched || length <= 0.0f) continue;
      const float dS = CubicAt(curves[b].across, t) - CubicAt(curves[a].across, t);
      const float dZ = CubicAt(curves[b].height, t) - CubicAt(curves[a].height, t);
      const float across[3] = {dS * ux, dS * uy, dZ / length};
      const float S = CubicAt(curves[c].across, t), dSdt = CubicSlopeAt(curves[c].across, t);
      // Product rule on P + D S: with D = A + t dA the derivative is A S' + dA (S + t S'), plus
      // the step from startPoint to endPoint.
      const float along[3] = {ax0 * dSdt + dax * (S + t * dSdt) + gx, ay0 * dSdt + day * (S + t * dSdt) + gy,
                              CubicSlopeAt(curves[c].height, t)};
      float n[3] = {across[1] * along[2] - across[2] * along[1], across[2] * along[0] - across[0] * along[2],
                    across[0] * along[1] - across[1] * along[0]};
      const float size = SimSqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
      if (size <= 0.0f) continue;
      out = {SimRound(n[0] / size * 65536.0f), SimRound(n[1] / size * 65536.0f), SimRound(n[2] / size * 65536.0f)};
    }
  }
}

void SurfaceObject::BuildPiece(int level, int mode) {
  if (edgeCount > BUILDER_MAX_EDGES || curveCount > BUILDER_MAX_VERTICES) return;
  World* w = CurrentWorld;
  if (w) w->UseTextureRecords();
  std::vector<ShapePoint> shape(static_cast<size_t>(edgeCount));
  for (int e = 0; e < edgeCount; ++e) {
    const ShapeEdge& in = edges[e];
    // An edge outside the curves or the texture table would send the
    // builder beyond its arrays: it is left out.
    const bool sound = in.from >= 0 && in.from < curveCount && in.to >= 0 && in.to < curveCount;
    // A rejected edge keeps its slot as 0 to 0, so index e still matches its pair of normals.
    shape[e] = ShapePoint{sound ? in.from : 0, sound ? in.to : 0, in.texture, in.solid, in.mapValue, in.extra};
    if (w && in.texture >= 0 && in.texture < w->textures.count && w->textures.records[in.texture].alphaBlend)
      transparent = 1;
  }
  const LodEntry& lod = lods[level];
  const int n = lod.rings < 1 ? 1 : lod.rings;
  LevelLightData light;
  const bool lit = light.Make(GetLevelLighting(level));
  std::vector<FixedVec> ring(static_cast<size_t>(curveCount));
  std::vector<FixedVec> normals(static_cast<size_t>(2 * edgeCount + 2));
  // One buffer serves all rings in rising order, because a pinched curve keeps the point left by
  // the ring before.
  PlaceRing(0, n, ring.data());
  // With colours from the light file no normals are computed.
  if (!lit) RingNormals(0, normals.data());
  SharedMeshBuilder.Begin(mode, lit ? light.data.entries : nullptr, edgeCount, shape.data(), curveCount, ring.data(),
                          lit ? nullptr : normals.data(), n, lod.marks[0], lod.marks[1], 1,
                          length * K / static_cast<float>(n), mapScale, 0);
  for (int h = 1; h <= n; ++h) {
    PlaceRing(h, n, ring.data());
    // The ring number becomes a 16.16 fraction: with n = 4, ring 1 gives 16384 and ring 4 exactly
    // 65536.
    if (!lit) RingNormals(h == n ? 65536 : SurfDiv(h, n), normals.data());
    SharedMeshBuilder.AddRing(ring.data(), lit ? nullptr : normals.data());
  }
  // Other modes sweep the rings but leave the existing piece in place.
  if (mode != 0) return;
  MeshPiece* built = nullptr;
  SharedMeshBuilder.Finish(&built, lit ? light.data.splits : nullptr, lit ? light.data.splitCount : 0,
                           lit ? light.data.extraVertexRoom : 0);
  // The surface owns its piece, so the old one is freed before the pointer is replaced.
  delete piece;
  piece = built;
  SetPieceRange(piece, level);
}
