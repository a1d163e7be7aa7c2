#include "gfx/mesh_draw_seam.h"

#include "gfx/objects_pending.h"

namespace {

void RestoreCameraView() { SetViewMatrix(nullptr); }
void SetAlphaBlend(int) {}
void SetAlphaTest(int) {}
void ResetPieceStates() {}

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
