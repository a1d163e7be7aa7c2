#include "gfx/mesh_draw_seam.h"

#include "gfx/objects_pending.h"

namespace {

void RestoreCameraView() {}
void SetAlphaBlend(int) {}
void SetAlphaTest(int) {}
void ResetPieceStates() {}

// Engine meshes are wired when they are in place.
void BeginGroup(Mesh*) {}
int AddMeshVertex(Mesh*, float, float, float, float, float, float, uint32_t, float, float) { return 0; }
void AddMeshTriangle(Mesh*, int, int, int, Material*) {}
void EndGroup(Mesh*) {}

}  // namespace

MeshDrawSeam EngineMeshDrawSeam() {
  MeshDrawSeam seam;
  seam.beginBatch = BeginBatch3D;
  seam.addVertex = AddVertex3D;
  seam.addTriangle = AddTriangle;
  seam.flushBatch = FlushBatch3D;
  seam.setViewMatrix = SetViewMatrix;
  // The camera's view matrix, the cached alpha states and the piece reset
  // are wired when the engine's camera and state cache are in place.
  seam.restoreCameraView = RestoreCameraView;
  seam.setAlphaBlend = SetAlphaBlend;
  seam.setAlphaTest = SetAlphaTest;
  seam.frustumTestSphere = FrustumTestSphere;
  seam.resetPieceStates = ResetPieceStates;
  return seam;
}

MeshDrawSeam MeshDraw = EngineMeshDrawSeam();

MeshCopySeam MeshCopy = {BeginGroup, AddMeshVertex, AddMeshTriangle, EndGroup};
