// A mesh world object's level copied into one of the world's combined
// meshes.
#include <vector>

#include "gfx/engine/mesh.h"
#include "gfx/mesh_piece.h"
#include "world/combined_mesh.h"
#include "world/world.h"
#include "world/world_object_mesh.h"

void MeshWorldObject::AddToCombinedMesh(Mesh* mesh, int level) {
  if (!mesh || level < 0 || level >= lodCount || level >= MESH_MAX_LODS) return;
  LodEntry& lod = lods[level];
  lod.meshIndex = CurrentWorld ? CurrentWorld->combinedCount : 0;
  lod.group = mesh->BeginGroup();
  auto* p = IsCombinablePiece(piece) ? static_cast<MeshPiece*>(piece) : nullptr;
  const float k = 1.0f / 65536.0f;
  int firstVertex = 0, firstTriangle = 0;
  std::vector<int> index;
  for (int g = 0; p && g < p->groupCount; ++g) {
    const MeshGroup& group = p->groups[g];
    Material* material = CombinedPartMaterial(group.material);
    const int count = group.vertexCount > 0 ? group.vertexCount : 0;
    index.assign(static_cast<size_t>(count), 0);
    for (int i = 0; i < count && firstVertex + i < p->vertexCount; ++i) {
      const PieceVertex& v = p->vertices[firstVertex + i];
      const float position[3] = {v.position.x * k, v.position.y * k, v.position.z * k};
      // The colour lit with the sun, and the one left in shadow.
      index[static_cast<size_t>(i)] =
          mesh->AddVertex(material, position, v.normal, v.u, v.v, v.sunColour, v.shadeColour);
    }
    for (int t = firstTriangle; t < firstTriangle + group.triangleCount && t < p->triangleCount; ++t) {
      const PieceTriangle& tri = p->triangles[t];
      int corner[3];
      bool inGroup = true;
      for (int n = 0; n < 3; ++n) {
        const int local = tri.v[n] - firstVertex;
        inGroup = inGroup && local >= 0 && local < count;
        corner[n] = inGroup ? index[static_cast<size_t>(local)] : 0;
      }
      // The piece draws a triangle that faces the eye as (0, 2, 1); the
      // device's culling keeps the same ones.
      if (inGroup) mesh->AddTriangle(material, corner[0], corner[2], corner[1]);
    }
    firstVertex += count;
    firstTriangle += group.triangleCount;
  }
  mesh->EndGroup();
}
