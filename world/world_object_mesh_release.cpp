// Before a display change the graphics device forgets every mesh: each
// object with a mesh drops the one it built, to build it again when drawn.
#include "world/world.h"
#include "world/world_object_mesh.h"

void World::ReleaseObjectMeshes() {
  for (int i = 0; i < objectCount; ++i)
    if (objects[i] && objects[i]->HasMesh()) static_cast<MeshWorldObject*>(objects[i])->ReleasePiece();
}
