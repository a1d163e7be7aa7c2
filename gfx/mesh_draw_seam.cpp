/*
 * Connects the mesh code to the engine through two tables of function pointers. MeshDraw holds the
 * engine's batch functions directly and small adapters for the rest. MeshCopy runs its calls
 * through one shared store: AddMeshVertex only collects, and a vertex reaches the engine mesh when
 * AddMeshTriangle first uses it with a given material. BeginGroup has to come first and EndGroup
 * last, and only one group can be open at a time.
 */
#include "gfx/mesh_draw_seam.h"

#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "gfx/camera.h"
#include "gfx/engine/draw_batch.h"
#include "gfx/engine/material.h"
#include "gfx/engine/mesh.h"
#include "gfx/engine/render_state_cache.h"
#include "gfx/engine/texture.h"
#include "gfx/engine/transforms.h"
#include "gfx/engine/vertex_shader.h"
#include "platform/d3d_types.h"

namespace {

void SetViewMatrixFloats(const float* matrix) {
  if (!matrix) {
    SetViewMatrix(nullptr);
    return;
  }
  Matrix4 m;
  std::memcpy(&m, matrix, sizeof m);
  SetViewMatrix(&m);
}

void RestoreCameraView() { UpdateCameraMatrix(); }

void SetAlphaBlend(int enabled) { SetRenderStateCached(D3DRS_ALPHABLENDENABLE, enabled ? 1 : 0); }

void SetAlphaTest(int enabled) { SetRenderStateCached(D3DRS_ALPHATESTENABLE, enabled ? 1 : 0); }

int FrustumTest(const FixedVec* centre, Fixed radius) { return FrustumTestSphere(*centre, radius); }

void ResetPieceStates() {
  CurrentMaterial = nullptr;
  SetVertexShaderCached(0);
  SetTextureStageStateCached(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  BindTexture(0, nullptr);
  SetRenderStateCached(D3DRS_ALPHATESTENABLE, 0);
}

// One node copied into an engine mesh: the node gives its vertices first and
// names each triangle's material; the mesh wants a material per vertex, so a
// vertex enters the mesh once per material that uses it.
struct CopyGroup {
  struct Vertex {
    float position[3];
    float normal[3];
    uint32_t colour;
    float u, v;
  };
  std::vector<Vertex> vertices;
  // Keyed by material and the vertex's index in the list above; the value is its index in the
  // engine mesh.
  std::map<std::pair<Material*, int>, int> entered;
};
CopyGroup copying;

void BeginGroup(Mesh* mesh) {
  copying.vertices.clear();
  copying.entered.clear();
  mesh->BeginGroup();
}

int AddMeshVertex(Mesh*, float x, float y, float z, float nx, float ny, float nz, uint32_t colour, float u, float v) {
  copying.vertices.push_back({{x, y, z}, {nx, ny, nz}, colour, u, v});
  // This is the index in the collected list, not in the engine mesh; AddMeshTriangle expects the
  // same numbering.
  return static_cast<int>(copying.vertices.size()) - 1;
}

int EnterVertex(Mesh* mesh, Material* material, int index) {
  auto key = std::make_pair(material, index);
  auto found = copying.entered.find(key);
  if (found != copying.entered.end()) return found->second;
  const CopyGroup::Vertex& c = copying.vertices[static_cast<size_t>(index)];
  // Vertex 4 used with two materials enters the mesh twice, while a second triangle with either
  // material finds it in the map.
  int entered = mesh->AddVertex(material, c.position, c.normal, c.u, c.v, c.colour, 0);
  copying.entered[key] = entered;
  return entered;
}

void AddMeshTriangle(Mesh* mesh, int i0, int i1, int i2, Material* material) {
  int n = static_cast<int>(copying.vertices.size());
  // A triangle with an index out of range is dropped before its other corners are entered, so it
  // leaves no stray vertices.
  if (i0 < 0 || i1 < 0 || i2 < 0 || i0 >= n || i1 >= n || i2 >= n) return;
  mesh->AddTriangle(material, EnterVertex(mesh, material, i0), EnterVertex(mesh, material, i1),
                    EnterVertex(mesh, material, i2));
}

void EndGroup(Mesh* mesh) {
  mesh->EndGroup();
  copying.vertices.clear();
  copying.entered.clear();
}

}  // namespace

MeshDrawSeam EngineMeshDrawSeam() {
  MeshDrawSeam seam;
  seam.beginBatch = BeginBatch3D;
  seam.addVertex = AddVertex3D;
  seam.addTriangle = AddTriangle;
  seam.flushBatch = FlushBatch3D;
  seam.setViewMatrix = SetViewMatrixFloats;
  seam.restoreCameraView = RestoreCameraView;
  seam.setAlphaBlend = SetAlphaBlend;
  seam.setAlphaTest = SetAlphaTest;
  seam.frustumTestSphere = FrustumTest;
  seam.resetPieceStates = ResetPieceStates;
  return seam;
}

// Code that has replaced entries can get the engine's set back by assigning the result of
// EngineMeshDrawSeam again.
MeshDrawSeam MeshDraw = EngineMeshDrawSeam();

MeshCopySeam MeshCopy = {BeginGroup, AddMeshVertex, AddMeshTriangle, EndGroup};
