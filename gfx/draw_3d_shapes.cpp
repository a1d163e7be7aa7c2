/*
 * Builds discs and tubes from triangles passed to MeshDraw, using a table of eight points on a
 * circle. Both shapes find two unit axes at right angles to their own axis, place the rim points
 * along them and join neighbours, wrapping from the last to the first. A tube is lit and
 * transformed here, while a disc takes its position and colour as given. A shape whose direction
 * cannot be normalised is not drawn.
 */
#include "gfx/draw_3d_shapes.h"

#include "base/sim_math.h"
#include "gfx/mesh_draw_seam.h"
#include "gfx/lit_colour.h"

Fixed DiscSin[8];
Fixed DiscCos[8];

namespace {

bool TablesBuilt = false;

constexpr float kMetre = 1.0f / 65536.0f;

// The point p + r (a cos k + b sin k) of table entry k, 16.16.
FixedVec OnCircle(const FixedVec& p, Fixed r, const FixedVec& a, const FixedVec& b, int k) {
  const FixedVec n = {fixmul(a.x, DiscCos[k]) + fixmul(b.x, DiscSin[k]), fixmul(a.y, DiscCos[k]) + fixmul(b.y, DiscSin[k]),
                      fixmul(a.z, DiscCos[k]) + fixmul(b.z, DiscSin[k])};
  return {p.x + fixmul(r, n.x), p.y + fixmul(r, n.y), p.z + fixmul(r, n.z)};
}

// The sign is what matters: 16.16 entries, 64-bit products.
int64_t Determinant(const FixedMatrix& m) {
  const int64_t a = m.m[0], b = m.m[1], c = m.m[2], d = m.m[3], e = m.m[4], f = m.m[5], g = m.m[6], h = m.m[7],
                i = m.m[8];
  // Each inner product is shifted back to 16.16 before the last multiplication, which leaves room
  // for it in 64 bits.
  return a * ((e * i - f * h) >> 16) - b * ((d * i - f * g) >> 16) + c * ((d * h - e * g) >> 16);
}

int Vertex(const FixedVec& p, uint32_t colour) {
  return MeshDraw.addVertex(static_cast<float>(p.x) * kMetre, static_cast<float>(p.y) * kMetre,
                     static_cast<float>(p.z) * kMetre, 0.0f, 0.0f, colour);
}

}  // namespace

void BuildDiscTable() {
  if (TablesBuilt) return;
  for (int k = 0; k < 8; ++k) {
    // Entry 0 is at 45 degrees and entry 7 at 360, the full turn.
    const float angle = static_cast<float>(k + 1) * 0.78539816f;
    DiscSin[k] = SimRound(SimSin(angle) * 65536.0f);
    DiscCos[k] = SimRound(SimCos(angle) * 65536.0f);
  }
  TablesBuilt = true;
}

void DrawDisc3D(const FixedVec* centre, float radius, uint32_t colour) {
  BuildDiscTable();
  // The centre's own position serves as the disc's axis, so the disc faces the origin of the axes
  // it is given in; a centre at the origin has no direction.
  FixedVec v = *centre;
  if (!NormaliseVec(&v)) return;
  static const FixedVec up = {0, 65536, 0}, right = {65536, 0, 0};
  FixedVec u, w;
  UnitCrossProduct(&v, &up, &u);
  // A centre straight above or below the origin is parallel to up and gives a zero product, so
  // another axis is used.
  if (u.x == 0 && u.y == 0 && u.z == 0) UnitCrossProduct(&v, &right, &u);
  // u and v are unit vectors at right angles, so w has unit length without normalising.
  CrossProduct(&u, &v, &w);
  const Fixed r = SimRound(radius * 65536.0f);
  const int middle = Vertex(*centre, colour);
  int rim[8];
  for (int k = 0; k < 8; ++k) rim[k] = Vertex(OnCircle(*centre, r, u, w, k), colour);
  // (k + 7) % 8 is the point before k: for k = 0 it is point 7, which closes the rim.
  for (int k = 0; k < 8; ++k) MeshDraw.addTriangle(middle, rim[(k + 7) % 8], rim[k]);
}

void DrawTube3D(const FixedTransform* transform, const FixedVec* a, const FixedVec* b, float radius) {
  BuildDiscTable();
  FixedVec d;
  SubVec(b, a, &d);
  if (!NormaliseVec(&d)) return;
  // The helper axis must not be parallel to the tube: z serves while the z part of d is below 0.5
  // (32768) in size, y otherwise.
  const FixedVec r0 = (d.z < 0 ? -d.z : d.z) < 32768 ? FixedVec{0, 0, 65536} : FixedVec{0, 65536, 0};
  FixedVec u, w;
  UnitCrossProduct(&d, &r0, &u);
  CrossProduct(&d, &u, &w);
  const Fixed r = SimRound(radius * 65536.0f);
  int atA[8], atB[8];
  for (int k = 0; k < 8; ++k) {
    // Radius 1 about the origin gives the outward unit normal, used for the light and, scaled by
    // r, as the offset at both ends.
    const FixedVec n = OnCircle({0, 0, 0}, 65536, w, u, k);
    FixedVec turned, pa, pb;
    // Only the matrix is applied, since a normal has a direction but no position.
    MulMatrixVec(&transform->matrix, &n, &turned);
    const uint32_t colour = ComputeSpecularColour(&turned);
    const FixedVec ea = {a->x + fixmul(r, n.x), a->y + fixmul(r, n.y), a->z + fixmul(r, n.z)};
    const FixedVec eb = {b->x + fixmul(r, n.x), b->y + fixmul(r, n.y), b->z + fixmul(r, n.z)};
    ApplyTransform(transform, &ea, &pa);
    ApplyTransform(transform, &eb, &pb);
    atA[k] = Vertex(pa, colour);
    atB[k] = Vertex(pb, colour);
  }
  // The outer faces in front: a transform that mirrors (the world-to-view
  // rotation of a camera does) turns the windings round.
  const bool mirrors = Determinant(transform->matrix) < 0;
  for (int k = 0; k < 8; ++k) {
    // Each side is split along the line from atA[next] to atB[k] in both cases; only the winding
    // differs.
    const int next = (k + 1) % 8;
    if (mirrors) {
      MeshDraw.addTriangle(atA[k], atA[next], atB[k]);
      MeshDraw.addTriangle(atA[next], atB[next], atB[k]);
    } else {
      MeshDraw.addTriangle(atA[k], atB[k], atA[next]);
      MeshDraw.addTriangle(atA[next], atB[k], atB[next]);
    }
  }
}
