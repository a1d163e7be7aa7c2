/*
 * Gives the 3D object code minimal definitions to link against: material lookups yield one shared
 * non-null address, while batch and view calls draw and change nothing.
 */
#include "gfx/objects_pending.h"

int32_t CfgUse2XTex = 1;
int32_t CarSelectionQuiet = 0;
float WorldSkyHeightFactor = 1.0f;
float WorldSkyMapCos = 1.0f;
float WorldSkyMapSin = 0.0f;

namespace {
// Only its address is used; it holds no Material, so the pointer must not be dereferenced.
int dummyMaterial;
}

Material* GetObjectMaterial(const char*, int, int, int, uint8_t*) {
  return reinterpret_cast<Material*>(&dummyMaterial);
}
Material* GetMaterial(const char*, int, int, int, int, void*) { return reinterpret_cast<Material*>(&dummyMaterial); }
Material* DefaultMaterial = nullptr;
void BeginBatch3D(Material*) {}
int AddVertex3D(float, float, float, float, float, uint32_t) { return 0; }
int AddTriangle(int, int, int) { return 0; }
int FlushBatch3D() { return 0; }
void SetViewMatrix(const float*) {}
// 0 means neither outside nor crossing a plane, so no object is culled.
int FrustumTestSphere(const FixedVec*, Fixed) { return 0; }

#include "gfx/physics_hull.h"

void SetPhysicsBodyHull(PhysicsBody*, const ObjectHull*) {}
