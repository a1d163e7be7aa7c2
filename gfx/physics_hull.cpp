/*
 * Turns an object's coarsest mesh into a bounded collision hull and hands it to a physics body. A
 * temporary flat mesh is built, checked against the limits, converted from 16.16 to float and
 * freed; the returned status text decides whether the body is touched.
 */
#include "gfx/physics_hull.h"

#include "base/language_texts.h"
#include "gfx/flat_mesh.h"
#include "gfx/mesh_building.h"
#include "gfx/object3d.h"

const char* MakeObject3DHull(Object3D* object, ObjectHull* hull, float scale) {
  FlatMesh* flat = new FlatMesh;
  flat->Reset();
  // With 3 levels this picks index 2; with none it falls back to 0.
  const int lowest = object->lodCount > 0 ? object->lodCount - 1 : 0;
  BuildFlatMesh(object, flat, nullptr, lowest, 0, 0, nullptr, nullptr);
  const char* status = TXT_3a_physokay;
  if (flat->vertexCount == 0) {
    status = TXT_3a_nophypts;
  } else if (flat->triangleCount == 0) {
    status = TXT_3a_nophytri;
  } else if (flat->vertexCount > HULL_MAX_POINTS) {
    status = TXT_3a_nophymvx;
  } else if (flat->triangleCount > HULL_MAX_FACES) {
    status = TXT_3a_nophymtr;
  } else {
    // A coordinate of 131072 with scale 1 becomes 2.0.
    const float k = scale / 65536.0f;
    hull->pointCount = flat->vertexCount;
    for (int i = 0; i < flat->vertexCount; ++i) {
      const FixedVec& p = flat->vertices[i].position;
      hull->points[i] = {p.x * k, p.y * k, p.z * k};
    }
    hull->faceCount = flat->triangleCount;
    for (int i = 0; i < flat->triangleCount; ++i) {
      const FlatTriangle& t = flat->triangles[i];
      ObjectHullFace* face = &hull->faces[i];
      // Scale is left out here so that the normal keeps its length.
      face->normal = {t.normal.x * (1.0f / 65536.0f), t.normal.y * (1.0f / 65536.0f), t.normal.z * (1.0f / 65536.0f)};
      // Pointer distance becomes an index, valid because the points were copied in vertex order.
      for (int n = 0; n < 3; ++n) face->corners[n] = static_cast<int32_t>(t.vertex[n] - flat->vertices);
    }
  }
  DestroyMeshTree(flat);
  delete flat;
  return status;
}

const char* BuildObject3DHull(Object3D* object, PhysicsBody* body, float scale) {
  ObjectHull hull;
  const char* status = MakeObject3DHull(object, &hull, scale);
  // This compares pointers, not characters, so success must be reported with this very constant.
  if (status == TXT_3a_physokay) SetPhysicsBodyHull(body, &hull);
  return status;
}
