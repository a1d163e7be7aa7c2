// Building world pieces from 3D objects.
#include "gfx/colour.h"
#include "gfx/mesh_building.h"
#include "gfx/mesh_object.h"
#include "gfx/mesh_piece.h"
#include "gfx/object3d.h"
#include "gfx/vertex_lighting.h"

// Builds one level of an object into a temporary mesh, then bakes that mesh into a world piece,
// with positions moved by the placement, normals turned by the rotation and a colour worked out
// for each vertex. The piece's old buffers are released only once the new mesh has been built.
// Groups, vertices and triangles keep their order, so vertex indices and group counts carry over
// unchanged. A level outside the object's range leaves the piece untouched.
void BuildMeshPiece(Object3D* object, MeshPiece* piece, const FixedTransform* placement, const FixedMatrix* rotation,
                    int level, int colourRow) {
  if (level < 0 || level >= object->lodCount) return;
  // SetUpNode stores the node it prepares in builtMesh. This mesh is a local that dies on return,
  // so the earlier pointer is kept and put back; otherwise the object would point at a dead mesh.
  void* const built = object->builtMesh;
  MeshObject mesh;
  BuildMeshObject(object, &mesh, nullptr, level, 0, colourRow, nullptr, nullptr, 65536, 65536, 0);
  object->builtMesh = built;  // a piece is not a mesh object

  piece->FreeBuffers();
  piece->vertexCount = mesh.vertexCount;
  piece->triangleCount = mesh.triangleCount;
  piece->groupCount = mesh.groupCount;
  piece->vertices = mesh.vertexCount ? new PieceVertex[mesh.vertexCount]() : nullptr;
  piece->triangles = mesh.triangleCount ? new PieceTriangle[mesh.triangleCount]() : nullptr;
  piece->groups = mesh.groupCount ? new MeshGroup[mesh.groupCount] : nullptr;
  for (int g = 0; g < mesh.groupCount; ++g) piece->groups[g] = mesh.groups[g];
  piece->alphaBlend = mesh.alphaBlend;
  piece->alphaTest = mesh.alphaTest;

  const float k = 1.0f / 65536.0f;
  int first = 0;
  for (int g = 0; g < mesh.groupCount; ++g) {
    const bool sky = (mesh.groups[g].groupFlags & 1) != 0;
    // Groups own consecutive runs of vertices: counts of 4 and 6 cover 0 to 3 and 4 to 9.
    for (int i = first; i < first + mesh.groups[g].vertexCount && i < mesh.vertexCount; ++i) {
      const MeshVertex& v = mesh.vertices[i];
      PieceVertex* out = &piece->vertices[i];
      ApplyTransform(placement, &v.position, &out->position);
      FixedVec n;
      MulMatrixVec(rotation, &v.normal, &n);
      out->normal[0] = n.x * k;
      out->normal[1] = n.y * k;
      out->normal[2] = n.z * k;
      out->u = v.u;
      out->v = v.v;
      if (sky)
        out->sunColour = out->shadeColour = PackColour(v.colour->r, v.colour->g, v.colour->b);
      else
        LightPieceVertex(out, v.colour, &n);
    }
    first += mesh.groups[g].vertexCount;
  }
  for (int t = 0; t < mesh.triangleCount; ++t) {
    const MeshTriangle& tri = mesh.triangles[t];
    MeshTriangle turned = tri;
    MulMatrixVec(rotation, &tri.normal, &turned.normal);
    // A piece holds its corners anticlockwise about the normal, as the
    // mesh builder makes them (it is drawn and combined as 0, 2, 1); the
    // mesh object's triangles run the other way round.
    PieceTriangleInit(&piece->triangles[t], &turned, tri.v[0], tri.v[2], tri.v[1]);
  }
}
