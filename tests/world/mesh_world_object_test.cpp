// The meshes world objects build for themselves are dropped before a
// display change and when a lamp changes colour.
#include <gtest/gtest.h>

#include "gfx/mesh_object.h"
#include "gfx/mesh_piece.h"
#include "world_fixtures.h"

using namespace world_fixtures;

TEST(MeshWorldObject, ReleasingTheObjectMeshesDropsEveryBuiltMesh) {
  World w;
  BuildSmallWorld(&w);
  int withMesh = 0;
  for (int i = 0; i < w.objectCount; ++i) {
    if (!w.objects[i]->HasMesh()) continue;
    static_cast<MeshWorldObject*>(w.objects[i])->piece = new DrawPiece;
    ++withMesh;
  }
  ASSERT_GE(withMesh, 2);  // the surface and the model
  w.ReleaseObjectMeshes();
  for (int i = 0; i < w.objectCount; ++i)
    if (w.objects[i]->HasMesh()) {
      EXPECT_EQ(static_cast<MeshWorldObject*>(w.objects[i])->piece, nullptr) << i;
    }
  // Released twice, nothing happens; an object deleted with a mesh frees it.
  w.ReleaseObjectMeshes();
  static_cast<MeshWorldObject*>(w.objects[3])->piece = new DrawPiece;
}
