// The cloth of a flag: a small grid of masses and springs, stepped by the
// race clock while the flag is drawn, and drawn front and back.
#include <cmath>

#include "base/config.h"
#include "gfx/camera.h"
#include "gfx/lit_colour.h"
#include "gfx/mesh_draw_seam.h"
#include "world/cloth_flag_object_record.h"
#include "world/object_camera.h"
#include "world/race_reader.h"
#include "world/track_texture.h"
#include "world/world.h"

namespace {

// In one step a spring stretched by 1 cm changes a node's speed by 6000 * 0.01 * 0.01 = 0.6 m/s. A
// longer step or a stiffer spring brings the integration nearer to instability.
constexpr float STEP_SECONDS = 0.01f;
constexpr float STIFFNESS_PER_KG = 6000.0f;
constexpr float DAMPING_PER_KG = 2.0f;
constexpr float WIND_PER_KG = 8.0f;
constexpr float COMPRESSED_SHARE = 0.1f;  // a spring pushes back a tenth as hard as it pulls

Fixed ToFixed(float metres) { return static_cast<Fixed>(std::lround(metres * 65536.0f)); }

int Main(int row, int column) { return row * FLAG_COLUMNS + column; }
// The centre node of the cell whose lower right corner is (row, column).
int Centre(int row, int column) { return FLAG_MAIN_NODES + (row - 1) * (FLAG_COLUMNS - 1) + (column - 1); }

// q - p in metres.
void Difference(const ClothNode& p, const ClothNode& q, float out[3]) {
  // Subtracting in 64 bits before the conversion avoids overflow and keeps small gaps exact far
  // from the world's origin, where a float position would lose its low bits.
  out[0] = static_cast<float>(int64_t{q.position.x} - p.position.x) / 65536.0f;
  out[1] = static_cast<float>(int64_t{q.position.y} - p.position.y) / 65536.0f;
  out[2] = static_cast<float>(int64_t{q.position.z} - p.position.z) / 65536.0f;
}

// Adds equal and opposite forces to both ends. With rest 0.5, stiffness 100 and length 0.6 the
// pull is 10; at length 0.4 the push is only 1.
void Spring(ClothNode* p, ClothNode* q, float rest, float stiffness) {
  float d[3];
  Difference(*p, *q, d);
  const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  // Two ends at one place pull in no direction.
  if (!(length > 0.0f)) return;
  float s = (length - rest) * stiffness;
  if (length < rest) s *= COMPRESSED_SHARE;
  for (int k = 0; k < 3; ++k) {
    const float f = s * d[k] / length;
    p->force[k] += f;
    q->force[k] -= f;
  }
}

// The unit cross product of a and b into out; out is kept when they are parallel.
void UnitCross(const float a[3], const float b[3], float out[3]) {
  const float c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  const float length = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
  if (!(length > 0.0f)) return;
  for (int k = 0; k < 3; ++k) out[k] = c[k] / length;
}

// A neighbour of the main node, or the node itself beyond the grid's edge.
const ClothNode& Neighbour(const ClothNode* nodes, int row, int column) {
  // Clamping makes the difference one-sided at an edge, so border nodes get a normal without a
  // special case.
  return nodes[Main(row < 0 ? 0 : row >= FLAG_ROWS ? FLAG_ROWS - 1 : row,
                    column < 0 ? 0 : column >= FLAG_COLUMNS ? FLAG_COLUMNS - 1 : column)];
}

// Main nodes take their normal from the neighbours around them, centre nodes from the two
// diagonals of their cell. Where the cloth has collapsed and the cross product is zero, the
// previous normal stays.
void ComputeNormals(ClothNode* nodes) {
  for (int i = 0; i < FLAG_ROWS; ++i)
    for (int j = 0; j < FLAG_COLUMNS; ++j) {
      float down[3], out[3];
      // Down crossed with out gives (0, -1, 0) for the flat flag, the normal that Reset sets.
      // Swapping the two would turn the lighting and the face sides around.
      Difference(Neighbour(nodes, i - 1, j), Neighbour(nodes, i + 1, j), down);
      Difference(Neighbour(nodes, i, j - 1), Neighbour(nodes, i, j + 1), out);
      UnitCross(down, out, nodes[Main(i, j)].normal);
    }
  for (int i = 1; i < FLAG_ROWS; ++i)
    for (int j = 1; j < FLAG_COLUMNS; ++j) {
      float first[3], second[3];
      Difference(nodes[Main(i - 1, j - 1)], nodes[Main(i, j)], first);
      Difference(nodes[Main(i, j - 1)], nodes[Main(i - 1, j)], second);
      UnitCross(first, second, nodes[Centre(i, j)].normal);
    }
}

// Whether the camera's axes turn a right-handed frame into a left-handed
// one; the winding of a face then turns too.
bool CameraMirrors() {
  const FixedMatrix& m = CameraAxes;
  // The sign of the determinant tells a mirrored frame. The products are taken in 64 bits because
  // three entries of 65536 multiply to 2 to the 48.
  const int64_t det = int64_t{m.m[0]} * (int64_t{m.m[4]} * m.m[8] - int64_t{m.m[5]} * m.m[7]) -
                      int64_t{m.m[1]} * (int64_t{m.m[3]} * m.m[8] - int64_t{m.m[5]} * m.m[6]) +
                      int64_t{m.m[2]} * (int64_t{m.m[3]} * m.m[7] - int64_t{m.m[4]} * m.m[6]);
  return det < 0;
}

}  // namespace

// Lays the cloth flat along x from the pole, hanging down from topHeight, with every spring that
// Simulate uses at its rest length.
void ClothFlag::Reset() {
  const float gravity = CurrentWorld ? CurrentWorld->gravity : -9.81f;
  // The mass in kilograms equals the area in square metres, shared evenly by all nodes.
  const float mass = flagLength * flagDrop / static_cast<float>(FLAG_NODES);
  // The divisors are the gaps between columns and between rows, here and in Simulate; another grid
  // size needs them changed in both places.
  const float a = flagLength / 4.0f, b = flagDrop / 3.0f;
  const Fixed top = ToFixed(topHeight);
  for (int n = 0; n < FLAG_NODES; ++n) {
    ClothNode& node = nodes[n];
    if (n < FLAG_MAIN_NODES) {
      const int i = n / FLAG_COLUMNS, j = n % FLAG_COLUMNS;
      node.position = {x + ToFixed(static_cast<float>(j) * a), y, top - ToFixed(static_cast<float>(i) * b)};
      // Column 0 is fixed to the pole.
      node.movable = j == 0 ? 0 : 1;
    } else {
      // The inverse of Centre: the first node after the main ones is row 1, column 1, half a cell
      // back and up from that corner.
      const int i = (n - FLAG_MAIN_NODES) / (FLAG_COLUMNS - 1) + 1, j = (n - FLAG_MAIN_NODES) % (FLAG_COLUMNS - 1) + 1;
      node.position = {x + ToFixed(static_cast<float>(j) * a - a / 2.0f), y,
                       top - ToFixed(static_cast<float>(i) * b - b / 2.0f)};
      node.movable = 1;
    }
    node.normal[0] = node.normal[2] = 0.0f;
    node.normal[1] = -1.0f;
    for (int k = 0; k < 3; ++k) node.velocity[k] = node.force[k] = 0.0f;
    // Simulate expects gravity to be in the force already when a step begins, and leaves it so
    // after each step.
    node.force[2] = mass * gravity;
  }
  lastStep = 0;
}

// From 10 to 12 is 2 steps. When the byte wraps, as from 250 to 4, the difference is negative and
// no step is due. A gap above 3 gives FLAG_MAX_STEPS, so a flag long out of view does not catch up
// on all it missed.
int ClothFlag::StepsDue(uint8_t clockByte, uint8_t last) {
  const int steps = static_cast<int>(clockByte) - static_cast<int>(last);
  if (steps <= 0) return 0;
  return steps > 3 ? FLAG_MAX_STEPS : steps;
}

// Each step first sums all spring forces, then computes the normals, and only then moves nodes, so
// every force comes from the same set of positions.
void ClothFlag::Simulate(int steps, const float wind[3], float gravity) {
  // Each node's mass comes from the flag's size and every step divides by it.
  if (!(flagLength > 0.0f) || !(flagDrop > 0.0f) || !std::isfinite(flagLength * flagDrop)) return;
  const float m = flagLength * flagDrop / static_cast<float>(FLAG_NODES);
  // Scaling by the node mass cancels the later division by it, so flags of different sizes get the
  // same acceleration from the same stretch, speed or wind.
  const float k = STIFFNESS_PER_KG * m, c = DAMPING_PER_KG * m;
  const float a = flagLength / 4.0f, b = flagDrop / 3.0f;
  // Rest length from a cell's centre to its corner: a cell of 0.3 by 0.4 m gives 0.25 m.
  const float e = std::sqrt(a * a + b * b) / 2.0f;
  for (int s = 0; s < steps; ++s) {
    for (int i = 0; i < FLAG_ROWS; ++i)
      for (int j = 0; j + 1 < FLAG_COLUMNS; ++j) Spring(&nodes[Main(i, j)], &nodes[Main(i, j + 1)], a, k);
    for (int i = 1; i < FLAG_ROWS; ++i)
      for (int j = 1; j < FLAG_COLUMNS; ++j) {
        // Column 0 gets no vertical springs, as its nodes never move.
        Spring(&nodes[Main(i, j)], &nodes[Main(i - 1, j)], b, k);
        // The centre's four springs resist shearing, which the row and column springs alone would
        // let pass without stretching.
        ClothNode* centre = &nodes[Centre(i, j)];
        Spring(centre, &nodes[Main(i - 1, j - 1)], e, k);
        Spring(centre, &nodes[Main(i - 1, j)], e, k);
        Spring(centre, &nodes[Main(i, j - 1)], e, k);
        Spring(centre, &nodes[Main(i, j)], e, k);
      }
    ComputeNormals(nodes);
    for (ClothNode& node : nodes) {
      if (node.movable) {
        // Only the wind's part along the normal pushes. The normal enters twice, so its sign does
        // not matter: wind (0, 5, 0) on normal (0, -1, 0) still pushes towards +y.
        const float push = WIND_PER_KG * m * (node.normal[0] * wind[0] + node.normal[1] * wind[1] + node.normal[2] * wind[2]);
        Fixed* moved[3] = {&node.position.x, &node.position.y, &node.position.z};
        for (int q = 0; q < 3; ++q) {
          node.force[q] += push * node.normal[q] - c * node.velocity[q];
          // The position below uses the speed just updated, which keeps the springs steadier than
          // the old speed would.
          node.velocity[q] += node.force[q] * STEP_SECONDS / m;
          *moved[q] += static_cast<Fixed>(std::lround(node.velocity[q] * STEP_SECONDS * 65536.0f));
        }
      }
      // The pole's nodes gather forces too; nothing carries them over.
      node.force[0] = node.force[1] = 0.0f;
      node.force[2] = m * gravity;
    }
  }
}

void ClothFlag::Draw() {
  // These returns leave lastStep alone, so an undrawn flag costs no simulation and StepsDue limits
  // the gap later.
  if ((CfgNoFlags & 0x6) || CurrentRaceWind() == 0 || !CurrentView) return;
  if (TestViewSphere(centre, radius) == VIEW_OUTSIDE) return;
  const uint8_t clock = static_cast<uint8_t>(CurrentRaceClock() & 0xFF);
  const int steps = StepsDue(clock, lastStep);
  if (steps > 0) {
    const float calm[3] = {0.0f, 0.0f, 0.0f};
    Simulate(steps, CurrentWorld ? CurrentWorld->wind : calm, CurrentWorld ? CurrentWorld->gravity : -9.81f);
  }
  // Stored even when no step was due; otherwise, after the clock byte wraps, the flag would stand
  // still until it passed the old value again.
  lastStep = clock;

  // A texture index outside the table draws without a material, using a full 64 by 64 area.
  const TrackTexture* record = CurrentWorld && texture >= 0 && texture < CurrentWorld->textures.count
                                   ? &CurrentWorld->textures.records[texture]
                                   : nullptr;
  const double left = record ? record->left : 0, top = record ? record->top : 0;
  const double width = record ? record->width : 64, height = record ? record->height : 64;
  const int mapping = record ? record->mapping : 0;
  const Colour white = {255, 255, 255, 0};
  MeshDraw.setViewMatrix(nullptr);  // the cloth is placed in camera space
  MeshDraw.beginBatch(record ? record->material : nullptr);
  // Each node needs two vertices, since its sides differ in light and may differ in texture
  // coordinates.
  int front[FLAG_MAIN_NODES], back[FLAG_MAIN_NODES];
  for (int i = 0; i < FLAG_ROWS; ++i)
    for (int j = 0; j < FLAG_COLUMNS; ++j) {
      const ClothNode& node = nodes[Main(i, j)];
      const FixedVec p = ToCameraSpace(node.position);
      const FixedVec worldNormal = {ToFixed(node.normal[0]), ToFixed(node.normal[1]), ToFixed(node.normal[2])};
      FixedVec n;
      MulMatrixVec(&CameraAxes, &worldNormal, &n);
      // Offsets are in 64ths: with left 0 and width 64, u runs from 0 at the pole to 1 at column
      // 4.
      const double u = left / 64.0 + j * width / 256.0, v = (64.0 - top - height) / 64.0 + i * height / 192.0;
      // The back runs the other way, from 1 at the pole to 0, so its picture is not mirrored; with
      // FF_SAME_BACK it shares the front's coordinates.
      const double backU = (flags & FF_SAME_BACK) ? u : (left + width) / 64.0 - j * width / 256.0;
      double fu, fv, bu, bv;
      TurnTextureCoordinates(mapping, u, v, &fu, &fv);
      TurnTextureCoordinates(mapping, backU, v, &bu, &bv);
      const float px = p.x / 65536.0f, py = p.y / 65536.0f, pz = p.z / 65536.0f;
      front[Main(i, j)] = MeshDraw.addVertex(px, py, pz, static_cast<float>(fu), static_cast<float>(fv),
                                             LightColour(&n, &white));
      back[Main(i, j)] = MeshDraw.addVertex(px, py, pz, static_cast<float>(bu), static_cast<float>(bv),
                                            LightColourReversed(&n, &white));
    }
  // Down, then out from the pole, winds a face towards its normal; each
  // side shows only from where it faces.
  const bool mirrored = CameraMirrors();
  for (int i = 1; i < FLAG_ROWS; ++i)
    for (int j = 1; j < FLAG_COLUMNS; ++j) {
      const int tl = Main(i - 1, j - 1), tr = Main(i - 1, j), bl = Main(i, j - 1), br = Main(i, j);
      // Swapping the vertex sets instead of the index order gives each side the opposite winding
      // when the camera mirrors.
      const int* f = mirrored ? back : front;
      const int* r = mirrored ? front : back;
      MeshDraw.addTriangle(f[tl], f[bl], f[tr]);
      MeshDraw.addTriangle(f[tr], f[bl], f[br]);
      MeshDraw.addTriangle(r[tl], r[tr], r[bl]);
      MeshDraw.addTriangle(r[tr], r[br], r[bl]);
    }
  MeshDraw.flushBatch();
  // Undoes the null view matrix set above, so later meshes are placed by the camera again.
  MeshDraw.restoreCameraView();
}
