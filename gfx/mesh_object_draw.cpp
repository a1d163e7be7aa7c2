// Drawing a MeshObject through the 3D batch (gfx/mesh_draw_seam.h).
#include <vector>

#include "gfx/colour.h"
#include "gfx/lit_colour.h"
#include "gfx/mesh_draw_seam.h"
#include "gfx/mesh_object.h"

namespace {

// Sends a node's triangles to the 3D batch or copies them into an engine mesh. Draw and
// DrawSkinned first fill the shared drawn list with camera-space positions and normals, then
// DrawGroups walks the groups, one batch for each, and adds a vertex when a triangle first needs
// it. The list serves one node at a time, so Draw turns to the children only after its own groups
// are done. AddToMesh uses neither the list nor the node's transform.
constexpr int FRUSTUM_OUTSIDE = 256;

// Per-vertex cache of one draw: the camera-space position, the rotated
// normal and the batch index (-1 until added).
struct DrawnVertex {
  FixedVec camera;
  FixedVec normal;
  int batchIndex;
};
std::vector<DrawnVertex> drawn;

// Two components of 65536 already multiply to 2^32, so the products need 64 bits.
int64_t Dot64(const FixedVec& a, const FixedVec& b) {
  return static_cast<int64_t>(a.x) * b.x + static_cast<int64_t>(a.y) * b.y + static_cast<int64_t>(a.z) * b.z;
}

int AddDrawnVertex(const MeshVertex& v, DrawnVertex* d) {
  // A vertex is lit once at most, and not at all if its triangles all face away. The index counts
  // within a batch and is not cleared between groups, so a group's triangles must keep to their
  // own group's vertices.
  if (d->batchIndex < 0) {
    const uint32_t colour = LightColour(&d->normal, v.colour);
    d->batchIndex = MeshDraw.addVertex(d->camera.x * (1.0f / 65536.0f), d->camera.y * (1.0f / 65536.0f),
                                       d->camera.z * (1.0f / 65536.0f), v.u, v.v, colour);
  }
  return d->batchIndex;
}

// Draws every group; with the facing test only the triangles whose
// camera-space normal points at the eye.
void DrawGroups(MeshObject* node, const FixedMatrix* normalMatrix, bool facingTest) {
  // The vertices are already in camera space; a view matrix would move them a second time.
  MeshDraw.setViewMatrix(nullptr);
  int firstTriangle = 0;
  for (int g = 0; g < node->groupCount; ++g) {
    const MeshGroup& group = node->groups[g];
    MeshDraw.beginBatch(group.material);
    for (int t = firstTriangle; t < firstTriangle + group.triangleCount && t < node->triangleCount; ++t) {
      const MeshTriangle& tri = node->triangles[t];
      if (facingTest) {
        FixedVec n;
        MulMatrixVec(normalMatrix, &tri.normal, &n);
        // The eye is at the origin, so a corner's position is also the direction from the eye to
        // it. A normal of (0, 0, -65536) at a corner (0, 0, 131072) gives a negative product and
        // is drawn; edge-on triangles and zero normals give 0 and are skipped.
        if (Dot64(n, drawn[tri.v[0]].camera) >= 0) continue;
      }
      int index[3];
      for (int k = 0; k < 3; ++k) index[k] = AddDrawnVertex(node->vertices[tri.v[k]], &drawn[tri.v[k]]);
      MeshDraw.addTriangle(index[0], index[1], index[2]);
    }
    MeshDraw.flushBatch();
    firstTriangle += group.triangleCount;
  }
  MeshDraw.restoreCameraView();
}

}  // namespace

void MeshObject::Draw(int /*frustumMask*/, int drawChildren, const FixedTransform* parentWorld) {
  ComposeTransforms(parentWorld, &transform, &worldTransform);
  const int inside = MeshDraw.frustumTestSphere(&worldTransform.position, radius);
  // The radius covers the children, so they can be skipped along with the node.
  if (inside == FRUSTUM_OUTSIDE) return;
  if (alphaBlend) {
    MeshDraw.setAlphaBlend(1);
    MeshDraw.setAlphaTest(0);
  }
  drawn.assign(vertexCount, DrawnVertex{});
  for (int i = 0; i < vertexCount; ++i) {
    ApplyTransform(&worldTransform, &vertices[i].position, &drawn[i].camera);
    MulMatrixVec(&worldTransform.matrix, &vertices[i].normal, &drawn[i].normal);
    drawn[i].batchIndex = -1;
  }
  DrawGroups(this, &worldTransform.matrix, true);
  // Put back before the children draw, so that each child's own alphaBlend decides its states.
  if (alphaBlend) {
    MeshDraw.setAlphaBlend(0);
    MeshDraw.setAlphaTest(1);
  }
  if (drawChildren)
    for (int i = 0; i < childCount; ++i) children[i]->Draw(inside, 1, &worldTransform);
}

void MeshObject::DrawSkinned(const FixedTransform* parentWorld, const FixedTransform* bones, int boneCount) {
  ComposeTransforms(parentWorld, &transform, &worldTransform);
  std::vector<FixedTransform> placed(boneCount > 0 ? boneCount : 0);
  // Bones are combined with the parent's transform, not with this node's own.
  for (int b = 0; b < boneCount; ++b) ComposeTransforms(parentWorld, &bones[b], &placed[b]);
  drawn.assign(vertexCount, DrawnVertex{});
  for (int i = 0; i < vertexCount; ++i) {
    // A bone byte beyond the bones given stays with the parent's transform.
    const FixedTransform* t = vertices[i].bone < boneCount ? &placed[vertices[i].bone] : parentWorld;
    ApplyTransform(t, &vertices[i].position, &drawn[i].camera);
    MulMatrixVec(&t->matrix, &vertices[i].normal, &drawn[i].normal);
    drawn[i].batchIndex = -1;
  }
  // Without the facing test the normal matrix is not read, so null will do.
  DrawGroups(this, nullptr, false);
}

void MeshObject::AddToMesh(Mesh* mesh, const Colour* k0, const Colour* k1, const Colour* k2, const Colour* k3) {
  std::vector<int> index(vertexCount, -1);
  const float k = 1.0f / 65536.0f;
  MeshCopy.beginGroup(mesh);
  int firstTriangle = 0;
  for (int g = 0; g < groupCount; ++g) {
    for (int t = firstTriangle; t < firstTriangle + groups[g].triangleCount && t < triangleCount; ++t) {
      const MeshTriangle& tri = triangles[t];
      // Tested before the corners, so vertices used only by skipped triangles are not added.
      if (tri.key == k0 || tri.key == k1 || tri.key == k2 || tri.key == k3) continue;
      int out[3];
      for (int n = 0; n < 3; ++n) {
        int& slot = index[tri.v[n]];
        if (slot < 0) {
          const MeshVertex& v = vertices[tri.v[n]];
          slot = MeshCopy.addVertex(mesh, v.position.x * k, v.position.y * k, v.position.z * k, v.normal.x * k,
                                    v.normal.y * k, v.normal.z * k, PackColour(v.colour->r, v.colour->g, v.colour->b),
                                    v.u, v.v);
        }
        out[n] = slot;
      }
      MeshCopy.addTriangle(mesh, out[0], out[1], out[2], groups[g].material);
    }
    firstTriangle += groups[g].triangleCount;
  }
  MeshCopy.endGroup(mesh);
}
