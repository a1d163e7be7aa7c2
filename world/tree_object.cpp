// The tree's bounds and its drawing: grown from its seed at every frame,
// with the directions of the shared sway table.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/config.h"
#include "base/game_clock.h"
#include "gfx/camera.h"
#include "gfx/engine/engine_device.h"
#include "gfx/engine/material.h"
#include "gfx/engine/render_state_cache.h"
#include "gfx/lit_colour.h"
#include "gfx/mesh_draw_seam.h"
#include "world/object_camera.h"
#include "world/tree_object_record.h"
#include "world/tree_walk.h"

namespace {

constexpr Fixed SQRT2 = 92682;  // 1.4142 in 16.16

Fixed ToFixed(float metres) { return static_cast<Fixed>(std::lround(metres * 65536.0f)); }

FixedVec Scaled(const FixedVec& v, Fixed s) { return {fixmul(v.x, s), fixmul(v.y, s), fixmul(v.z, s)}; }
FixedVec Plus(const FixedVec& a, const FixedVec& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
FixedVec Minus(const FixedVec& a, const FixedVec& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

FixedVec BasePoint(const TreeObject& t) { return {t.x, t.y, ToFixed(t.baseHeight)}; }
FixedVec TopPoint(const TreeObject& t) { return {t.x, t.y, ToFixed(t.baseHeight) + ToFixed(t.trunkHeight)}; }

// A leaf of a tip: the sphere around its quads (16.16 metres).
struct LeafSphere {
  FixedVec centre;
  Fixed radius;
};

// The quads reach leafWidth out from the tip and the half-height to each side, so a sphere centred
// half-way along must reach their corners. For a width of 2.5 and a half-height of 1.25 metres the
// radius is hypot(1.25, 1.25) = 1.77.
LeafSphere LeafOf(const TreeObject& t, const TreeShape& shape, const TreeNode& tip) {
  const FixedVec& d = SwayTable[LeafRow(t, tip)][tip.column].unit;
  const Fixed half = shape.leafWidth / 2;
  return {Plus(tip.end, Scaled(d, half)), Length2D(shape.leafHalfHeight, half)};
}

int Vertex(const FixedVec& p, float u, float v, uint32_t colour) {
  return MeshDraw.addVertex(p.x / 65536.0f, p.y / 65536.0f, p.z / 65536.0f, u, v, colour);
}

// The leaf material "LEAF%dATEST" of the tree, none without a device.
Material* LeafMaterial(const TreeObject& t) {
  if (!EngineDevice) return nullptr;
  char name[16];
  std::snprintf(name, sizeof name, "LEAF%dATEST", std::clamp(t.leafTexture, 0, 3));
  return GetMaterial(name, CfgUse2XTex, 0, 1, 0, nullptr);
}

// One leaf quad from the tip along the direction, half-height to each side
// across it, coloured from the side that faces the eye.
void LeafQuad(const FixedVec& tip, const FixedVec& along, const FixedVec& side, const FixedVec& normal,
              const Colour& colour) {
  const FixedVec far = Plus(tip, along);
  const FixedVec middle = Plus(tip, Scaled(along, 32768));
  // In camera space the eye is the origin, so a negative dot product of the normal with the quad's
  // middle means that the normal faces the eye. Otherwise the light is taken for the reverse side.
  const uint32_t lit = DotProduct(&normal, &middle) < 0 ? LightColour(&normal, &colour)
                                                        : LightColourReversed(&normal, &colour);
  const int a = Vertex(Minus(tip, side), 0.0f, 0.0f, lit);
  const int b = Vertex(Minus(far, side), 1.0f, 0.0f, lit);
  const int c = Vertex(Plus(tip, side), 0.0f, 1.0f, lit);
  const int d = Vertex(Plus(far, side), 1.0f, 1.0f, lit);
  MeshDraw.addTriangle(a, b, c);
  MeshDraw.addTriangle(c, b, d);
}

}  // namespace

// The sway table must be built before this runs, because the tree is grown with the table's unit
// directions.
void TreeObject::ComputeBounds() {
  BoundsAtPosition();
  levels = TreeLevels(*this);
  static TreeShape shape;
  WalkTree(*this, TreeTipCount(*this), TopPoint(*this), &SwayEntry::unit, &shape);
  // The nodes lie as in a binary heap with the tips last: with 32 tips the inner nodes are 0 to 30
  // and the tips 31 to 62.
  const TreeNode* tips = shape.nodes + shape.tips - 1;
  // 64 bits, so that neither a leaf's reach added to a coordinate nor lo + hi can overflow.
  int64_t lo[3] = {INT64_MAX, INT64_MAX, INT64_MAX}, hi[3] = {INT64_MIN, INT64_MIN, INT64_MIN};
  for (int i = 0; i < shape.tips; ++i) {
    const LeafSphere leaf = LeafOf(*this, shape, tips[i]);
    const Fixed c[3] = {leaf.centre.x, leaf.centre.y, leaf.centre.z};
    for (int k = 0; k < 3; ++k) {
      lo[k] = std::min<int64_t>(lo[k], int64_t{c[k]} - leaf.radius);
      hi[k] = std::max<int64_t>(hi[k], int64_t{c[k]} + leaf.radius);
    }
  }
  centre = {static_cast<Fixed>((lo[0] + hi[0]) / 2), static_cast<Fixed>((lo[1] + hi[1]) / 2),
            static_cast<Fixed>((lo[2] + hi[2]) / 2)};
  // The radius needs a second pass, since the centre is known only after the box around the leaves
  // is complete.
  radius = 0;
  for (int i = 0; i < shape.tips; ++i) {
    const LeafSphere leaf = LeafOf(*this, shape, tips[i]);
    const FixedVec d = Minus(leaf.centre, centre);
    radius = std::max(radius, Length3D(d.x, d.y, d.z) + leaf.radius);
  }
}

void TreeObject::Draw() {
  if ((CfgNoTrees & 0x6) || !CurrentView) return;
  if (TestViewSphere(centre, radius) == VIEW_OUTSIDE) return;
  const FixedVec base = ToCameraSpace(BasePoint(*this));
  const int count = TreeTipCount(*this);
  int tips = count;
  if (CfgUseTrackLOD) {
    // d is the distance in metres scaled by FovScale and LodScale. With lodDistance 100, d 200 and
    // 32 tips, share is 0.5 and 0.25 x 32 = 8 tips are grown; at d 1000 the rounding gives 0 and
    // the floor of 2 applies. Two tips are the fewest that leave node 0, the trunk's top, an inner
    // node.
    const float d = Length3D(base.x, base.y, base.z) / 65536.0f * FovScale / 2.0f * LodScale;
    if (!(d < lodDistance)) {
      const float share = lodDistance / d;
      const float wanted = std::round(share * share * static_cast<float>(count));
      tips = wanted >= static_cast<float>(count) ? count : std::max(2, static_cast<int>(wanted));
    }
  }
  static TreeShape shape;
  // This takes the camera-space directions, so PrepareTreeSway must have run for the present
  // camera, and the starting point must be in camera space as well.
  WalkTree(*this, tips, ToCameraSpace(TopPoint(*this)), &SwayEntry::view, &shape);

  MeshDraw.setViewMatrix(nullptr);  // the tree is grown in camera space
  // The previous cull mode is kept and put back at the end, so that later drawing does not inherit
  // the two-sided setting.
  const DWORD cull = GetRenderStateCached(D3DRS_CULLMODE);
  SetRenderStateCached(D3DRS_CULLMODE, D3DCULL_NONE);  // branch strips and leaves show both faces
  MeshDraw.beginBatch(nullptr);
  // The trunk: a quad from the foot to the top, lit by the upward entry's sides.
  const SwayEntry& up = SwayTable[0][0];
  const FixedVec side = Scaled(up.acrossUnit, ToFixed(trunkWidth));
  const uint32_t left = LightColour(&up.sideNormal[0], &trunkColour);
  const uint32_t right = LightColour(&up.sideNormal[1], &trunkColour);
  const FixedVec& top = shape.nodes[0].end;
  const int a = Vertex(Plus(base, side), 0.0f, 0.0f, left), b = Vertex(Minus(base, side), 0.0f, 0.0f, right);
  // Every inner node's two vertices (+across, -across); the trunk's top first.
  static int pair[TREE_MAX_NODES][2];
  pair[0][0] = Vertex(Plus(top, side), 0.0f, 0.0f, left);
  pair[0][1] = Vertex(Minus(top, side), 0.0f, 0.0f, right);
  MeshDraw.addTriangle(a, pair[0][0], b);
  MeshDraw.addTriangle(b, pair[0][0], pair[0][1]);
  for (int i = 1; i < shape.nodeCount; ++i) {
    const TreeNode& node = shape.nodes[i];
    const SwayEntry& e = SwayTable[node.row][node.column];
    // The children of node n are 2n + 1 and 2n + 2, so nodes 5 and 6 both start at node 2. A
    // parent has the lower index, so its vertices are already in this batch.
    const int* p = pair[(i - 1) / 2];
    if (i < shape.tips - 1) {
      const FixedVec across = Scaled(e.acrossUnit, node.halfWidth);
      pair[i][0] = Vertex(Plus(node.end, across), 0.0f, 0.0f, LightColour(&e.sideNormal[0], &trunkColour));
      pair[i][1] = Vertex(Minus(node.end, across), 0.0f, 0.0f, LightColour(&e.sideNormal[1], &trunkColour));
      MeshDraw.addTriangle(p[0], pair[i][0], p[1]);
      MeshDraw.addTriangle(p[1], pair[i][0], pair[i][1]);
    } else {
      // A tip has no width: its branch ends in a single triangle, the point lit by the entry's
      // eye-facing normal.
      const int t = Vertex(node.end, 0.0f, 0.0f, LightColour(&e.normal, &trunkColour));
      MeshDraw.addTriangle(p[0], t, p[1]);
    }
  }
  MeshDraw.flushBatch();

  if (leafWidth > 0.01f && leafHeight > 0.01f) {
    MeshDraw.beginBatch(LeafMaterial(*this));
    for (int i = shape.tips - 1; i < shape.nodeCount; ++i) {
      const TreeNode& tip = shape.nodes[i];
      const SwayEntry& e = SwayTable[LeafRow(*this, tip)][tip.column];
      // Two quads crossed along the leaf's direction: one across the
      // horizontal half-width, one across the vector square to it.
      const FixedVec q = Scaled(e.halfWidth, SQRT2);
      FixedVec p;
      CrossProduct(&e.view, &q, &p);
      const FixedVec along = Scaled(e.view, shape.leafWidth);
      LeafQuad(tip.end, along, Scaled(q, shape.leafHalfHeight), p, leafColour);
      LeafQuad(tip.end, along, Scaled(p, shape.leafHalfHeight), q, leafColour);
    }
    MeshDraw.flushBatch();
  }
  SetRenderStateCached(D3DRS_CULLMODE, cull);
  MeshDraw.restoreCameraView();
}
