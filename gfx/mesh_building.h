// Turning an Object3D into what the rest of the program draws or collides
// with: MeshObject trees, FlatMesh trees, the object's materials and its
// bounding sphere. (World pieces: gfx/mesh_piece.h; physics hulls:
// gfx/physics_hull.h.)
//
// One build scratch serves the whole program (main thread only): 4352
// vertices and 4352 triangles. A triangle is taken only while fewer than
// 4351 triangles and 4347 vertices are held, so it and its mirrored twin
// always fit; triangles past the limit are left out without a message.
// Vertices are shared between triangles of the same colour entry within one
// pass, through per-point links kept in the points' work fields.
//
// Only triangles of the requested level are built (level -1: those whose
// level byte is 0xFF, a car's interior). The colour row selects
// the colour entries of that row (clamped to the table). With a skeleton
// (the human model), each point's part byte selects its box and the
// vertex is held in its bone's space; without one, x is scaled by the x
// scale and y, z by the y-z scale (16.16; 65536 leaves the object as it
// is).
#pragma once
#include <cstdint>

#include "base/fixed_math.h"

struct Object3D;
struct MeshObject;
struct FlatMesh;
struct SkeletonBox;
struct MeshPiece;

constexpr int BUILD_SCRATCH_SIZE = 4352;

// Fills the node (after Reset) from the object at the level: the node gets
// the object's type and orientation, the level's distance range and one
// group per surface (objects mapped per triangle) or per run of surfaces
// of one material (objects mapped per colour slot). With the children flag
// every child object becomes a child node, a mirrored child two (first
// mirrored, then as read). nextLevel 1 also builds the next level's
// vertices and triangles into the second set. Ends with ComputeRadius.
void BuildMeshObject(Object3D* object, MeshObject* node, Object3D* parent, int level, int children, int colourRow,
                     const SkeletonBox* boxes, const FixedTransform* bones, Fixed xScale, Fixed yzScale,
                     int nextLevel);

// The same for a FlatMesh: one vertex per used point (two for a point with
// a twin, the twin right after), one flat triangle per triangle of the
// level followed by its twin; triangles that use a parent point refer to
// the parent's built vertices and get no normal. Ends with ComputeRadius,
// or radius 0 with a skeleton.
void BuildFlatMesh(Object3D* object, FlatMesh* node, Object3D* parent, int level, int children, int colourRow,
                   const SkeletonBox* boxes, const FixedTransform* bones);

// Fills the world piece with the object's own triangles of the level (no
// children) in world space: positions through the placement transform,
// vertex and triangle normals turned by the rotation, colours baked by
// LightPieceVertex (a sky group's both the unlit packed colour), and the
// object's alpha flags. Nothing happens when the level is not below the
// object's lodCount.
void BuildMeshPiece(Object3D* object, MeshPiece* piece, const FixedTransform* placement, const FixedMatrix* rotation,
                    int level, int colourRow);

// Sets the material of each surface entry: with OBJ_MAPPING_BY_COLOUR only
// the surfaces named by the mappings of the colour slots in use (with
// markedTriangles, those of triangles that belong to no level; else those
// of the levels), otherwise every surface. Mode 0 with the world flag, else
// 2 with the environment flag, else 1.
void LoadObject3DMaterials(Object3D* object, int markedTriangles, int world, int environment, int plate);

// 1 while LoadObject3DMaterials loads a skin texture: the texture loader
// then looks under "data\skins" and "data\skins_x".
extern int32_t LoadingSkinTextures;

// The bounding sphere of the object's own points used by a local corner of
// any triangle (twins included): centre of the box, radius half its
// diagonal (16.16 metres). No such corner: centre (0, 0, 0), radius 0.
void ComputeObject3DBounds(Object3D* object, FixedVec* centre, Fixed* radius);
