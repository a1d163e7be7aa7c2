// The build scratch and the steps that the mesh, flat-mesh and piece
// builders share.
#pragma once
#include <cstdint>

#include "gfx/mesh_building.h"
#include "gfx/mesh_object.h"
#include "gfx/object3d.h"

constexpr uint16_t NO_LINK = 0xFFFF;

struct ScratchVertex {
  MeshVertex v;       // normal holds the normal sum until the pass ends
  uint32_t next;      // next vertex made from the same point and side; NO_LINK ends
  uint32_t head;      // the first vertex of its chain
  FixedVec source;    // the point's position, x negated on the twin side
};

struct BuildScratch {
  ScratchVertex vertices[BUILD_SCRATCH_SIZE];
  MeshTriangle triangles[BUILD_SCRATCH_SIZE];
  int vertexCount;
  int triangleCount;
};
extern BuildScratch Scratch;

// What one build reads besides the object.
struct BuildInputs {
  Object3D* object;
  const ColourTableEntry* row;    // the colour entries of the chosen row; null without a table
  const SkeletonBox* boxes;       // null without a skeleton
  const FixedTransform* bones;
  Fixed xScale;
  Fixed yzScale;
  bool firstOfChain;              // the next-level pass: always the chain's first vertex
};

// The chosen row clamped to the table, and its first entry (null without a
// table).
int ClampColourRow(const Object3D* object, int row);
const ColourTableEntry* ColourRow(const Object3D* object, int row);

// All point links of the object set to NO_LINK.
void ResetPointLinks(Object3D* object);

// True when no corner refers to a parent point.
bool CornersLocal(const ObjectTriangle& t);

// Takes the triangle (mirroredPass: its twin) into the scratch; nothing
// when the scratch is full or the triangle's colour slot has no entry.
void TakeTriangle(const BuildInputs& in, const ObjectTriangle& t, bool mirroredPass);

// Finishes the vertices made since first: normal sums normalised (and
// rotated into bone space with a skeleton); the other vertices of a chain
// take their chain's first normal; with a mapping and surface, the texture
// coordinates.
void FinishPass(const BuildInputs& in, int first, const TextureMapping* mapping, const SurfaceEntry* surface);

// The texture coordinates of a source position by the mapping and the
// surface.
void MapTexture(const FixedVec* source, const TextureMapping* m, const SurfaceEntry* s, float* u, float* v);

// The texture name of a surface, empty when its texture index is out of
// range (an untextured surface).
const char* SurfaceTextureName(const Object3D* object, const SurfaceEntry* s, char out[17]);

// Sets the node's alpha flags for a texture name ending in "ALPHA" or
// "ATEST" (longer than five characters, any case).
void NoteAlphaKind(MeshNode* node, const char* textureName);

// "Object contains ALPHA and ATEST" when the node got both.
void WarnMixedAlpha(const MeshNode* node);

// Type, cleared alpha flags, transform from the object's angles and centre,
// the level's distance range; the object's builtMesh becomes the node.
void SetUpNode(Object3D* object, MeshNode* node, int level);

// The level and colour row a child object is built at.
int ChildLevel(const Object3D* child, int level);
int ChildRow(const Object3D* child, int row);
