// Textures and the texture cache.
//
// Every texture of the program is a Texture in one cache keyed by name
// (byte-wise, case-sensitive; one texture per name). Textures come from the
// program's ".raw" files (texture_file.h: converted into 16-bit formats with
// a mip chain built by the 2 x 2 filter), from other image files (JPEG skins,
// PNG pictures, ".dds" cube maps), and from creation at a given size (render
// targets and dynamic textures). The device side goes through the
// TextureDevice of texture_device.h.
//
// Names hold at most 31 characters and source paths at most 63; longer ones
// are refused with a message rather than cut (two cut names could collide).
#pragma once
#include <cstdint>

#include "gfx/colour.h"
#include "base/config.h"
#include "gfx/engine/display_setup.h"
#include "gfx/engine/draw_batch.h"
#include "gfx/flat_mesh_vertex.h"
#include "platform/d3d_types.h"
#include "gfx/engine/texture_device.h"

constexpr int TEXTURE_NAME_SIZE = 32;   // at most 31 characters
constexpr int TEXTURE_PATH_SIZE = 64;   // at most 63 characters
constexpr int TEXTURE_STAGES = 8;

// Kinds of texture.
constexpr int TEXTURE_PLAIN = 0;          // from a file, or created plain (managed)
constexpr int TEXTURE_RENDER_TARGET = 1;  // default pool, re-created after a reset
constexpr int TEXTURE_DYNAMIC = 2;        // default pool, re-created after a reset

class Texture {
 public:
  virtual ~Texture();

  // BindTexture on the stage; on stage 0 also the alpha test: on with the
  // texture's reference when it has one, else off.
  void Bind(int stage);

  DeviceTexture* deviceTexture = nullptr;  // none for the null texture or one not made
  D3DFORMAT format = D3DFMT_UNKNOWN;
  int managed = 0;             // 1: survives a device reset untouched
  int width = 0;               // pixels of level 0
  int height = 0;              // pixels of level 0
  Colour averageColour = {0, 0, 0, 0};  // mean red, green, blue of a ".raw" load; flags 0
  int alphaRef = 0;            // 0 no alpha test, 128 for "ATEST" textures
  int kind = TEXTURE_PLAIN;
  uint8_t cube = 0;
  uint8_t lost = 0;            // a default-pool texture waiting for its restore
  int mipLevels = -1;          // -1 = the full chain
  float lodBias = 0.0f;        // added to "Bias Mip" while bound
  char sourcePath[TEXTURE_PATH_SIZE] = {};  // the file it came from; empty when created
  char name[TEXTURE_NAME_SIZE] = {};        // the cache key
};

// The cached texture with the empty name and no device texture, handed out
// in place of a texture that failed to load.
extern Texture* NullTexture;

// While object materials load skins, named textures are looked up as
// "data\skins\<name>.jpg", then "data\skins_x\<name>.jpg".
extern int LoadingSkins;

// Clears the bound-texture table, makes the null texture and lets each
// texture's own LOD bias count. Called when the device is made.
void InitTextureCache();

// The cached texture of that name, else loaded by LoadNamedTexture; never
// null (a failed load or a refused name gives the null texture).
Texture* GetTexture(const char* name, D3DFORMAT format);

// The cached texture of that name or null; never loads.
Texture* FindTexture(const char* name);

// Loads a texture from the file its name gives: "data\pic\<name>" for a
// name with a dot, else "data\pic\<name>.raw" (the skin folders while
// LoadingSkins is set). Returns 0 or the error of LoadTextureFile; on error
// out is the null texture.
int LoadNamedTexture(const char* name, D3DFORMAT format, Texture** out);

// Loads the texture of that name from the path. Returns 0; -1 for an empty
// or too long path, a missing or malformed ".raw" file or no texture object;
// -2 when another image file does not open; -3 when it cannot be decoded;
// -4 when the device texture of a ".raw" file cannot be made. ".raw" files
// become managed 16-bit textures (R5G6B5, "ATEST" A1R5G5B5 with alpha
// reference 128, "ALPHA" A4R4G4B4; the format argument is ignored) limited by
// "Max Tex Res" and halved once with "Half Tex Res"; other files keep their
// own size in the requested format. A failed load leaves the texture object
// of that name cached without a device texture.
int LoadTextureFile(const char* name, const char* path, D3DFORMAT format, Texture** out);

// Takes the cached texture of that name or makes a new one, and when width
// and height are both non-zero gives it a device texture of that size, kind
// (managed for plain) and level count (a cube texture of edge width when
// cube is set). Returns 0, or -1 (out null) for a refused name or when the
// device texture cannot be made; a texture made by this call is then
// deleted, a cached one stays without a device texture.
int CreateTexture(const char* name, int width, int height, D3DFORMAT format, Texture** out, int kind,
                  int mipLevels, int cube);

// Removes the texture from the cache and from every stage holding it,
// releases its device texture and frees it.
void DeleteTexture(Texture* texture);

// Unbinds every stage and deletes every cached texture; the null texture is
// then none, and with recreate a new one is made.
void FreeAllTextures(int recreate);

// Before a device reset: unbinds every stage; default-pool textures release
// their device textures and are marked lost, managed ones are left alone.
void ReleaseDefaultPoolTextures();

// After a device reset: every lost texture is loaded again from its source
// path or created again empty at its size. Stops at the first failure and
// returns its code; 0 when all are back.
int RestoreDefaultPoolTextures();

// Sets a stage's texture (none for null) and requests its LOD bias ("Bias
// Mip" plus the texture's own); nothing when the stage already has it.
void BindTexture(int stage, Texture* texture);

// Unbinds the texture from every stage that has it (every stage for null),
// putting the LOD bias back to "Bias Mip".
void UnbindTexture(Texture* texture);

// The number of textures in the cache, the null texture included.
int CachedTextureCount();
