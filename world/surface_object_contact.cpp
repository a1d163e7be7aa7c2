// The contact query of a surface: where a probe segment first crosses one
// of its solid edges, with the normal, the texture, checkpoint crossings,
// the penalty flag and the bump a wheel feels there.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "vehicle/active_set.h"
#include "world/layout_checkpoints.h"
#include "world/race_reader.h"
#include "world/surface_fixed.h"
#include "world/surface_object_record.h"
#include "world/track_texture.h"
#include "world/world.h"

namespace {

// Which side of the line through C along E the point lies on (16.16).
int64_t Side(const FixedVec& c, int64_t ex, int64_t ey, int64_t x, int64_t y) {
  return (ex * (y - c.y) - ey * (x - c.x)) >> 16;
}

Fixed Length2(int64_t x, int64_t y) {
  return static_cast<Fixed>(RoundToInteger(std::sqrt(static_cast<double>(x) * x + static_cast<double>(y) * y)));
}

// The bump height (16.16 m) of a texture's bump word at the query.
Fixed BumpOf(int32_t word, Fixed length, Fixed T, const FixedVec* X) {
  const int kind = word & 0xFF, amplitude = (word >> 8) & 0xFF, scale = (word >> 16) & 0xFF;
  if (kind) {
    // Ripples across the surface, a whole number of them along its length.
    const int64_t n = int64_t{1} << std::min(scale, 40);
    int64_t count = (length + n / 2) / n;
    if (count < 1) count = 1;
    const int64_t period = 65536 / count;
    if (period <= 0) return 0;
    int64_t ph = (((T % period) + period) % period) * 65536 / period;
    if (ph > 0x8000) ph = 65536 - ph;
    return static_cast<Fixed>(((ph * 128) * amplitude) >> 16);
  }
  // Noise from the bump map; a scale below 16 has no noise.
  const World* w = CurrentWorld;
  if (scale < 16 || !w || !w->bumpMap) return 0;
  const int s = std::min(scale, 40);
  const uint64_t mask = (uint64_t{1} << s) - 1;
  const uint64_t column = (static_cast<uint64_t>(static_cast<uint32_t>(X->x)) & mask) >> (s - 8);
  const uint64_t row = ((static_cast<uint64_t>(static_cast<uint32_t>(X->y)) & mask) >> (s - 16)) & 0xFF00;
  const uint64_t index = column + row;
  if (index >= uint64_t{BUMP_MAP_SIZE} * BUMP_MAP_SIZE) return 0;
  return w->bumpMap[index] * amplitude;
}

}  // namespace

bool SurfaceObject::IsNear(Fixed px, Fixed py, Fixed r) {
  return Side(endPoint, endDirection.x, endDirection.y, px, py) <= r &&
         Side(startPoint, -int64_t{startDirection.x}, -int64_t{startDirection.y}, px, py) <= r;
}

int SurfaceObject::FindContact(const FixedVec* X, const FixedVec* V, ContactHit* hit, int32_t* bumpKey,
                               int32_t* bumpBlend, int32_t* bumpHeight) {
  if (curveCount <= 0 || curveCount > MAX_V || length <= 0) return 0;
  // Between the end lines, within 1 cm.
  if (!IsNear(X->x, X->y, 655)) return 0;
  // T of the ring through X, solved in metres.
  const double m = 1.0 / 65536.0;
  const double rx = (int64_t{X->x} - startPoint.x) * m, ry = (int64_t{X->y} - startPoint.y) * m;
  const double Gx = (int64_t{endPoint.x} - startPoint.x) * m, Gy = (int64_t{endPoint.y} - startPoint.y) * m;
  const double Ax = startAcross.x * m, Ay = startAcross.y * m;
  const double dBx = (int64_t{endAcross.x} - startAcross.x) * m, dBy = (int64_t{endAcross.y} - startAcross.y) * m;
  const double a2 = Gx * dBy - Gy * dBx;
  const double a1 = dBx * ry - dBy * rx + Gx * Ay - Gy * Ax;
  const double a0 = Ax * ry - Ay * rx;
  double t;
  if (std::fabs(a2) >= 0.001) {
    const double disc = a1 * a1 - 4.0 * a0 * a2;
    if (disc < 0.001) return 0;
    t = (-a1 - std::sqrt(disc)) * (0.5 / a2);
  } else {
    if (std::fabs(a1) < 0.001) return 0;
    t = -a0 / a1;
  }
  // 3., 4. The curves that solid edges use, at T.
  const Fixed T = static_cast<Fixed>(RoundToInteger(t * 65536.0));
  const Fixed T2 = SurfMul(T, T), T3 = SurfMul(T2, T);
  bool used[MAX_V] = {};
  Fixed S[MAX_V], Z[MAX_V];
  for (int e = 0; e < edgeCount; ++e) {
    const ShapeEdge& edge = edges[e];
    if (!edge.solid || edge.from < 0 || edge.from >= curveCount || edge.to < 0 || edge.to >= curveCount) continue;
    used[edge.from] = used[edge.to] = true;
  }
  bool any = false;
  Fixed lowS = 0, highS = 0;
  for (int c = 0; c < curveCount; ++c) {
    if (!used[c]) continue;
    S[c] = Cubic(curves[c].across, T, T2, T3);
    Z[c] = Cubic(curves[c].height, T, T2, T3);
    if (!any) lowS = highS = S[c];
    lowS = std::min(lowS, S[c]), highS = std::max(highS, S[c]);
    any = true;
  }
  if (!any) return 0;
  // The lateral coordinate of X, in the larger component of A.
  const bool useX = std::fabs(Ax) > std::fabs(Ay);
  const double den = useX ? Ax + t * dBx : Ay + t * dBy;
  const double num = useX ? rx - t * Gx : ry - t * Gy;
  if (std::fabs(den) < 0.001) return 0;
  const int64_t sX = RoundToInteger(num / den * 65536.0);
  // Within the margin beside the outermost curves.
  const int64_t Dx = startAcross.x + int64_t{SurfMul(T, int64_t{endAcross.x} - startAcross.x)};
  const int64_t Dy = startAcross.y + int64_t{SurfMul(T, int64_t{endAcross.y} - startAcross.y)};
  const int64_t G_x = int64_t{endPoint.x} - startPoint.x, G_y = int64_t{endPoint.y} - startPoint.y;
  const int64_t k = (Dx * G_y) / length - (Dy * G_x) / length;
  if (k >= 256) {
    const int64_t margin = (int64_t{1} << 32) / k;
    if (sX < lowS - margin || sX > highS + margin) return 0;
  }
  // The unit across direction.
  const Fixed w = Length2(Dx, Dy);
  if (w < 256) return 0;
  const Fixed ux = SurfDiv(Dx, w), uy = SurfDiv(Dy, w);
  // The point is measured against the surface lowered by the bump height under it.
  const int64_t bump = bumpKey && bumpHeight ? *bumpHeight : 0;
  const int64_t Xz = int64_t{X->z} - bump;
  int result = 0;
  // Every solid edge; the deepest crossing wins.
  for (int e = 0; e < edgeCount; ++e) {
    const ShapeEdge& edge = edges[e];
    if (!edge.solid || edge.from < 0 || edge.from >= curveCount || edge.to < 0 || edge.to >= curveCount) continue;
    const int a = edge.from, b = edge.to;
    const int64_t dS = int64_t{S[b]} - S[a], dZ = int64_t{Z[b]} - Z[a];
    const int64_t g = SurfDiv(dZ, w);
    const int64_t mx = std::max(std::llabs(dS), std::llabs(g));
    if (mx == 0) continue;
    const int64_t nz = SurfDiv(dS, mx), nl = -int64_t{SurfDiv(g, mx)};
    const int64_t d = int64_t{SurfMul(SurfMul(sX - S[a], w), nl)} + SurfMul(Xz - Z[a], nz);
    if (d >= 0) continue;
    const int64_t vl = int64_t{SurfMul(ux, V->x)} + SurfMul(uy, V->y);
    const int64_t dv = int64_t{SurfMul(vl, nl)} + SurfMul(V->z, nz);
    if (dv >= -256 || d <= dv) continue;
    const int64_t depth = SurfDiv(d, dv);
    if (depth <= hit->depth) continue;
    const int64_t q = SurfMul(dS, w);
    const int64_t m2 = std::max(std::llabs(q), std::llabs(dZ));
    if (m2 < 256) continue;
    const int64_t lateral = int64_t{SurfMul(sX, w)} - SurfMul(S[a], w) - SurfMul(vl, depth);
    const int64_t f = SurfDiv(int64_t{SurfMul(lateral, q)} + SurfMul(Xz - SurfMul(V->z, depth) - Z[a], dZ), m2);
    if (f < -128) continue;
    const int64_t len2 = SurfDiv(int64_t{SurfMul(q, q)} + SurfMul(dZ, dZ), m2);
    if (len2 < 256 || f > len2 + 128) continue;
    // f. The normal from the blended curve's tangents.
    const Fixed frac = SurfDiv(f, len2);
    Fixed across[4], height[4];
    for (int i = 0; i < 4; ++i) {
      across[i] = curves[a].across[i] + SurfMul(frac, int64_t{curves[b].across[i]} - curves[a].across[i]);
      height[i] = curves[a].height[i] + SurfMul(frac, int64_t{curves[b].height[i]} - curves[a].height[i]);
    }
    const double Sb = Cubic(across, T, T2, T3) * m, Sd = CubicSlope(across, T, T2) * m;
    const double Zd = CubicSlope(height, T, T2) * m;
    const double cx = dS * m * ux * m, cy = dS * m * uy * m, cz = g * m;
    const double lx = Ax * Sd + dBx * (Sb + t * Sd) + Gx, ly = Ay * Sd + dBy * (Sb + t * Sd) + Gy, lz = Zd;
    double nx = cy * lz - cz * ly, ny = cz * lx - cx * lz, nzf = cx * ly - cy * lx;
    const double len = std::sqrt(nx * nx + ny * ny + nzf * nzf);
    if (len > 0.0) nx /= len, ny /= len, nzf /= len;
    hit->normal[0] = static_cast<float>(nx);
    hit->normal[1] = static_cast<float>(ny);
    hit->normal[2] = static_cast<float>(nzf);
    // g. Where and on what.
    hit->position = {static_cast<Fixed>(X->x - int64_t{SurfMul(V->x, depth)}),
                     static_cast<Fixed>(X->y - int64_t{SurfMul(V->y, depth)}),
                     static_cast<Fixed>(X->z - int64_t{SurfMul(V->z, depth)})};
    World* world = CurrentWorld;
    TrackTexture* texture =
        world && edge.texture >= 0 && edge.texture < world->textures.count ? &world->textures.records[edge.texture]
                                                                           : nullptr;
    hit->texture = texture;
    hit->cleared = 0;
    // h., i. Penalty and checkpoint.
    if ((flags & SF_PENALTY) && SteppingCar) ReportContactPenalty();
    if (checkpoint && world && world->InConfig(checkRouteMask) &&
        ((checkDirectionMask >> (world->reversed ? 1 : 0)) & 1)) {
      if (world->drivingPath)
        hit->checkpoint = checkpoint;
      else if (SteppingCar && LayoutCheckpoints.checkpointCount == 0)
        ReportCheckpointCrossed(checkpoint, SteppingCar);
    }
    // j.
    hit->depth = static_cast<int32_t>(depth);
    // k. The bump a wheel feels, faded in from the surface it came from.
    if (bumpKey && bumpBlend && bumpHeight && texture) {
      const Fixed bh = BumpOf(texture->extra, length, T, X);
      if (texture->extra == *bumpKey) {
        *bumpHeight = *bumpBlend ? bh + SurfMul(int64_t{*bumpHeight} - bh, *bumpBlend) : bh;
      } else {
        *bumpBlend = 65536;
        *bumpKey = texture->extra;
      }
    }
    result = 1;
  }
  return result;
}
