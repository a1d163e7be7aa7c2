/*
 * Draws a piece of static geometry one material group at a time through MeshDraw, and frees the
 * arrays it is drawn from. Draw takes only counts from each group and keeps running start
 * positions, so vertices and triangles must be stored in group order. A group's vertices are added
 * first, and the numbers addVertex returns become the corners of its visible triangles.
 */
#include "gfx/mesh_piece.h"

#include <vector>

#include "base/sim_math.h"
#include "gfx/camera.h"
#include "gfx/mesh_draw_seam.h"
#include "gfx/object_globals.h"

void MeshPiece::FreeBuffers() {
  words[0] = 0;
  words[1] = -1;
  // The counts decide what is freed, so an array must be stored together with its count. Clearing
  // both lets the destructor run after Reset without freeing twice.
  if (vertexCount) delete[] vertices;
  if (triangleCount) delete[] triangles;
  if (groupCount) delete[] groups;
  vertexCount = triangleCount = groupCount = 0;
  vertices = nullptr;
  triangles = nullptr;
  groups = nullptr;
}

void PieceTriangleInit(PieceTriangle* triangle, const MeshTriangle* source, int first, int second, int third) {
  triangle->v[0] = first;
  triangle->v[1] = second;
  triangle->v[2] = third;
  triangle->normal = source->normal;
}

namespace {

// Texture coordinates of a sky vertex: the view ray reflected in the
// normal, turned by the sky map's rotation.
void SkyCoordinates(const PieceVertex& v, const FixedVec& eye, float* u, float* t) {
  const float k = 1.0f / 65536.0f;
  float dx = (v.position.x - eye.x) * k;
  float dy = (v.position.y - eye.y) * k;
  float dz = (v.position.z - eye.z) * k * WorldSkyHeightFactor;
  const float length = SimSqrt(dx * dx + dy * dy + dz * dz);
  // A vertex exactly at the eye has no direction, and dividing by zero would spoil the
  // coordinates.
  if (length > 0.0f) {
    dx /= length;
    dy /= length;
    dz /= length;
  }
  // The reflection is d - 2(d.n)n, of which only x and y are needed. Looking straight down on an
  // upward normal gives rx = ry = 0, so both coordinates are 0.5.
  const float g = v.normal[0] * dx + v.normal[1] * dy + v.normal[2] * dz;
  const float rx = dx - 2.0f * g * v.normal[0];
  const float ry = dy - 2.0f * g * v.normal[1];
  const float c = WorldSkyMapCos;
  const float s = WorldSkyMapSin;
  *u = (ry * c + rx * s + 1.0f) / 2.0f;
  *t = (ry * s - rx * c + 1.0f) / 2.0f;
}

}  // namespace

void MeshPiece::Draw() {
  const FixedVec eye = CurrentView ? CurrentView->position : FixedVec{0, 0, 0};
  std::vector<int> batchIndex;
  int firstVertex = 0;
  int firstTriangle = 0;
  const float k = 1.0f / 65536.0f;
  for (int g = 0; g < groupCount; ++g) {
    const MeshGroup& group = groups[g];
    MeshDraw.beginBatch(group.material);
    batchIndex.assign(group.vertexCount > 0 ? group.vertexCount : 0, 0);
    for (int i = 0; i < group.vertexCount && firstVertex + i < vertexCount; ++i) {
      const PieceVertex& v = vertices[firstVertex + i];
      float u = v.u;
      float t = v.v;
      if (group.groupFlags & 1) SkyCoordinates(v, eye, &u, &t);
      batchIndex[i] = MeshDraw.addVertex(v.position.x * k, v.position.y * k, v.position.z * k, u, t, v.sunColour);
    }
    for (int i = firstTriangle; i < firstTriangle + group.triangleCount && i < triangleCount; ++i) {
      const PieceTriangle& tri = triangles[i];
      const FixedVec& p = vertices[tri.v[0]].position;
      // The sum is negative when the eye is on the normal's side of the plane. With normal z
      // 65536, p.z 0 and eye.z 131072 it is -2^33, which needs the 64-bit products.
      const int64_t facing = static_cast<int64_t>(tri.normal.x) * (p.x - eye.x) +
                             static_cast<int64_t>(tri.normal.y) * (p.y - eye.y) +
                             static_cast<int64_t>(tri.normal.z) * (p.z - eye.z);
      if (facing >= 0) continue;
      int corner[3];
      bool inGroup = true;
      for (int n = 0; n < 3; ++n) {
        const int local = tri.v[n] - firstVertex;
        // Once one corner falls outside the group, inGroup stays false, so batchIndex is not read
        // with a bad index.
        inGroup = inGroup && local >= 0 && local < group.vertexCount;
        corner[n] = inGroup ? batchIndex[local] : 0;
      }
      if (inGroup) MeshDraw.addTriangle(corner[0], corner[2], corner[1]);
    }
    MeshDraw.flushBatch();
    firstVertex += group.vertexCount;
    firstTriangle += group.triangleCount;
  }
  MeshDraw.resetPieceStates();
}
