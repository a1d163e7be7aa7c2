// The track's combined meshes: "World%d" engine meshes, each holding the
// geometry of up to 256 mesh world objects at one level of detail as one
// group per object, built by the rebuild phase and drawn once a frame with
// the groups the objects marked.
#pragma once
#include <cstdint>

class World;
struct DrawPiece;
struct Material;

// Most objects one combined mesh holds.
constexpr int COMBINED_BATCH_OBJECTS = 256;

// True for a piece whose geometry a combined mesh can hold: a world mesh
// piece none of whose groups shows the sky (a sky group's texture
// coordinates follow the eye every frame).
bool IsCombinablePiece(DrawPiece* piece);

// The material of a combined mesh's part for a piece group's material: the
// same texture drawn from the vertices' final colours (the piece's colours
// were lit when it was built), without the track light-map or reflection
// passes. The default material for none; null while no device exists.
Material* CombinedPartMaterial(Material* pieceMaterial);

// One batch of the rebuild's combining step at the world's rebuildLevel
// (world_load_rebuild.cpp calls it while the slice lasts). Before the
// cursor runs, the model objects from combineCursor: each with a radius, a
// level count above the level and no start lamp drops its piece and builds
// the level, and joins when the piece is combinable; at the end of the list
// the cursor restarts at 0 running. While running, the surfaces likewise
// (with "Simple Track" on, only those with a solid edge); at the end
// levelDone is set. A batch ends at 256 members, the end of a list or the
// end of the slice (sliceEnd, GetTickCount); its members go into a new
// "World%d" mesh (one part per material) and drop their pieces. With 769
// meshes made the members keep their pieces.
void CombineBatch(World* world, uint32_t sliceEnd);

// Deletes the world's combined meshes (those the mesh library still holds)
// and sets every object's levels back to no combined mesh.
void FreeCombinedMeshes(World* world);

// Draws the groups marked in every combined mesh; with "Shadow Mode" on,
// the shadow-marked groups with their shadows for the first shadowCount
// casters.
void DrawCombinedMeshes(World* world, int shadowCount);
