// Building a mesh object and a flat mesh from a 3D object of about 2000
// triangles (a car body's size), and a world piece with baked lighting.
#include <benchmark/benchmark.h>

#include <cmath>

#include "base/fixed_math.h"
#include "gfx/camera.h"
#include "gfx/flat_mesh.h"
#include "gfx/mesh_building.h"
#include "gfx/mesh_object.h"
#include "gfx/mesh_piece.h"
#include "gfx/object3d.h"

namespace {

constexpr int32_t M = 65536;

// A sphere-like grid of rows x columns quads in one colour, mirrored in x.
void MakeGrid(Object3D* o, int rows, int columns) {
  InitObject3D(o);
  o->lodCount = 1;
  o->lodDistance[0] = 100 * M;
  // Neighbouring quads share points, so each row has one point more than it has quads: 16 x 32
  // quads give 17 x 33 = 561 points. The counts are 16 bits wide, so a much larger grid would be
  // cut short by the casts.
  o->pointCount = static_cast<uint16_t>((rows + 1) * (columns + 1));
  o->triangleCount = static_cast<uint16_t>(rows * columns * 2);
  o->points = new ObjectPoint[o->pointCount]();
  o->triangles = new ObjectTriangle[o->triangleCount]();
  for (int r = 0; r <= rows; ++r)
    for (int c = 0; c <= columns; ++c) {
      ObjectPoint& p = o->points[r * (columns + 1) + c];
      const double a = 3.14159 * r / rows;
      // The angle stops at 1.5, just under a quarter turn, so the cosine stays positive. With the
      // 0.2 offset x stays at about 0.2 or more, and the half mirrored in x doesn't meet this one.
      const double b = 1.5 * c / columns;
      p.position = {static_cast<int32_t>((0.2 + std::sin(a) * std::cos(b)) * M),
                    static_cast<int32_t>(std::sin(a) * std::sin(b) * M), static_cast<int32_t>(std::cos(a) * M)};
      p.flags = POINT_HAS_TWIN;
    }
  int t = 0;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      const int p = r * (columns + 1) + c;
      const int q = p + columns + 1;
      // The two triangles share the edge from p + 1 to q. With 32 columns, r = 1 and c = 0 give p
      // = 33 and q = 66, so the triangles are 33, 66, 34 and 34, 66, 67.
      o->triangles[t++] = {TRI_HAS_TWIN, 0, {static_cast<uint16_t>(p), static_cast<uint16_t>(q), static_cast<uint16_t>(p + 1)}, 0, 0};
      o->triangles[t++] = {TRI_HAS_TWIN, 0, {static_cast<uint16_t>(p + 1), static_cast<uint16_t>(q), static_cast<uint16_t>(q + 1)}, 0, 0};
    }
  o->mappingSlotCount = 1;
  o->mappingSlots = new MappingSlot[1]();
  o->colours.Allocate(1, 1);
  o->colours.entries[0].colour = {200, 100, 50, 0};
  o->surfaces.count = 1;
  o->surfaces.items = new SurfaceEntry[1]();
  o->surfaces.items[0].scaleU = o->surfaces.items[0].scaleV = 64;
  o->mappings.count = 1;
  o->mappings.items = new TextureMapping[1]();
  o->mappings.items[0] = {"map", 2, {0, 0, 0}, -M, M, -M, M, 0, 0};
}

void Prepare() {
  // The initialiser of a static local runs once, so the tables are built by the first benchmark
  // that gets here and reused by the others.
  static bool ready = [] {
    BuildTrigTables();
    InitMathConstants();
    return true;
  }();
  (void)ready;
}

}  // namespace

static void BM_BuildMeshObject(benchmark::State& state) {
  Prepare();
  Object3D o;
  MakeGrid(&o, 16, 32);  // 1024 triangles, 2048 with the twins
  for (auto _ : state) {
    MeshObject node;
    BuildMeshObject(&o, &node, nullptr, 0, 1, 0, nullptr, nullptr, 65536, 65536, 0);
    benchmark::DoNotOptimize(node.vertexCount);
  }
}
BENCHMARK(BM_BuildMeshObject);

static void BM_BuildFlatMesh(benchmark::State& state) {
  Prepare();
  Object3D o;
  MakeGrid(&o, 16, 32);
  for (auto _ : state) {
    FlatMesh flat;
    BuildFlatMesh(&o, &flat, nullptr, 0, 1, 0, nullptr, nullptr);
    benchmark::DoNotOptimize(flat.triangleCount);
  }
}
BENCHMARK(BM_BuildFlatMesh);

static void BM_BuildMeshPiece(benchmark::State& state) {
  Prepare();
  Camera camera{};
  camera.sunDirection = {0, 0, M};
  camera.sunRed = camera.sunGreen = camera.sunBlue = 200;
  // The global points at a local camera, so it has to be cleared before this function returns.
  CurrentView = &camera;
  Object3D o;
  MakeGrid(&o, 16, 32);
  for (auto _ : state) {
    MeshPiece piece;
    BuildMeshPiece(&o, &piece, &IdentityTransform, &IdentityMatrix, 0, 0);
    benchmark::DoNotOptimize(piece.vertexCount);
  }
  CurrentView = nullptr;
}
BENCHMARK(BM_BuildMeshPiece);
