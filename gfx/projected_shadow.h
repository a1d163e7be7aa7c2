// Projected shadows. Each frame the scene fills up to 32 ShadowCaster
// records (a point light, the ground height, the meshes that throw the
// shadow and its colour). RenderShadows draws every caster's meshes,
// flattened onto the ground as seen from its light, into one cell of a
// shadow atlas, reduces the cells into one small texture per caster, and
// builds for each caster the matrix from world positions to its shadow
// texture. A caster can instead be a projector: a texture projected from a
// position with a viewing angle.
//
// The atlas holds c x c cells, c = 1 for one shadow caster, 2 for up to
// four, else 4; shadow casters past the sixteenth have no cell and get no
// shadow texture.
#pragma once
#include <cstdint>
#include <vector>

#include "gfx/camera.h"
#include "gfx/engine/mesh.h"
#include "gfx/engine/transforms.h"
#include "gfx/engine/vertex_shader.h"

class Texture;

constexpr int kShadowCasters = 32;
constexpr int kShadowAtlasCells = 16;  // 4 x 4 at most

// Side of the shadow texture, pixels: 32 when "Shadow Mode" is 1, else 64.
extern int ShadowTextureSize;

struct ShadowCaster {
  float lightX = 0.0f, lightY = 0.0f, lightZ = 0.0f;  // metres, world space
  float groundHeight = 0.0f;     // metres, the plane receiving the shadow
  std::vector<Mesh*> meshes;     // the meshes throwing the shadow, in order
  std::vector<int> groups;       // the group of each mesh to draw
  uint8_t red = 0, green = 0, blue = 0;  // shadow colour
  uint8_t projector = 0;         // 0 shadow caster, 1 projector
  Matrix4 projectorMatrix = {};  // the projector's placement in the world
  Texture* projectorTexture = nullptr;
  float projectorAngle = 0.0f;   // viewing angle, radians
  float minX = 0.0f, minY = 0.0f, minZ = 0.0f;  // projected extents in light space
  float maxX = 0.0f, maxY = 0.0f, maxZ = 0.0f;
  Matrix4 casterMatrix = {};     // world -> clip space of the caster's atlas cell
  Matrix4 textureMatrix = {};    // world -> the caster's shadow texture coordinates
  Texture* shadowTexture = nullptr;  // none until rendered
};

extern ShadowCaster ShadowCasters[kShadowCasters];
extern int ActiveCasterCount;        // the first n records
extern int ActiveShadowCasterCount;  // of those, the ones with projector 0

// Cells per row of the atlas for a number of shadow casters: 1 for one,
// 2 for up to four (and for none), 4 above four.
int ShadowCastersPerRow(int shadowCasters);

// The texture name "0~!SHTX<cellSize>" with its first character replaced.
void ShadowTextureName(char* out, int outSize, char first, int cellSize);

// Builds the caster's caster and texture matrices and its extents for a
// shadow texture of cellSize pixels. Returns 1; 0 for an empty mesh list,
// which keeps the previous matrices; -1, matrices kept, for a caster that
// throws no shadow: a light at or below the ground, a mesh corner at or
// above the light's height, or extents of zero width or depth.
int BuildCasterProjection(ShadowCaster* caster, int cellSize);

// The projector's matrices; its shadow texture becomes the projector texture.
void BuildProjector(ShadowCaster* caster);

// Renders the first n casters' textures and matrices for shadow textures
// of cellSize pixels, through cells of 2 x cellSize pixels (halved once)
// with twoStep, else of 4 x cellSize. Once a frame before meshes are drawn.
void RenderShadows(int n, int twoStep, int cellSize);

// The shadow texture of caster i, or none when i is negative, not below
// the active caster count, or the caster has none.
Texture* GetCasterTexture(int i);
