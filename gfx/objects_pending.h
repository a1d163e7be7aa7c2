// What the 3D objects need from neighbours being built at the same time:
// the settings, the car selection screen, the object materials and the
// engine's 3D batch, state cache and frustum test. Each is declared here by
// the name its owner uses and given a minimal definition in
// objects_pending.cpp until the real one is wired in.
#pragma once
#include <cstdint>

#include "app/fixed_math.h"

struct Material;

// Settings ("cfg.txt"): "Use 2X Tex", 1 when the texture stage doubles the
// lit colour.
extern int32_t CfgUse2XTex;

// 1 while the car selection screen exists: mesh building keeps its
// cross-texture message to itself.
extern int32_t CarSelectionQuiet;

// The material of an object surface: the texture name, lighting mode (0
// world, 1 plain, 2 environment-mapped car), environment map flag, number
// plate index, and the sky flag set when the texture is the sky.
Material* GetObjectMaterial(const char* name, int mode, int environment, int plate, uint8_t* isSky);

// The engine's material of a texture name (empty: untextured) and its
// default material.
Material* GetMaterial(const char* name, int doubleModulate, int trackLit, int preLit, int reflectionMapped,
                      void* environment);
extern Material* DefaultMaterial;

// The 3D draw batch: begin with a material (null: the default), add
// camera-space vertices (metres) and triangles of their indices, flush.
void BeginBatch3D(Material* material);
int AddVertex3D(float x, float y, float z, float u, float v, uint32_t colour);
int AddTriangle(int i0, int i1, int i2);
int FlushBatch3D();

// The view matrix: null for identity.
void SetViewMatrix(const float* matrix);

// 256 when the view-space sphere (16.16 centre and radius) lies wholly
// outside the view, else the mask of the planes it crosses.
int FrustumTestSphere(const FixedVec* centre, Fixed radius);

// The current World's sky reflection: the height factor that stretches a
// view ray's z, and the two sky-map rotation values (cosine, sine).
extern float WorldSkyHeightFactor;
extern float WorldSkyMapCos;
extern float WorldSkyMapSin;

// The physics bodies' side of BuildObject3DHull (gfx/physics_hull.h)
// defines SetPhysicsBodyHull; until then it changes nothing.
