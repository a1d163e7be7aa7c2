// Special textures: the materials the program makes itself rather than
// loading from files, and the reserved texture names of 3D objects.
//
// The one-pixel white and black textures "PIX~W" and "PIX~B" with their
// materials, the plain white default materials, the named effect materials
// (leaves, race line, tyre, dust, the intro picture), the 256 x 256 mirror
// and clocks render targets "MirrorTex" and "ClocksTex", and the two 16 x 16
// dynamic "BlockTex" textures. The reserved names "s_plate", "s_mirr",
// "s_clock" and "s_sky" of an object's surfaces stand for the number-plate
// material, the mirror and clocks targets and the world's sky. The
// number-plate materials (one per plate texture, see gfx/number_plate.h)
// are made on first use. Everything here is made again after the device
// has been reset or the graphics resources freed.
#pragma once
#include <cstdint>
#include <vector>

class Material;
class Texture;
struct MeshGroup;

constexpr int ENV_MAPPED_MATERIALS_MAX = 8;  // most materials in the environment-mapped list
constexpr int SPECIAL_TARGET_SIZE = 256;     // pixels per side of the mirror and clocks targets
constexpr int BLOCK_TEXTURE_SIZE = 16;

// Plate material k (0..3), or null until made.
extern Material* PlateMaterials[4];
// The mirror and clocks materials on their render targets; null when the
// target could not be made (the mirror or the clocks are then not drawn).
extern Material* MirrorMaterial;
extern Material* ClocksMaterial;
extern Texture* MirrorTexture;
extern Texture* ClocksTexture;
// The one-pixel textures and their materials.
extern Texture* WhitePixelTexture;
extern Texture* BlackPixelTexture;
extern Material* WhitePixelMaterial;
extern Material* BlackPixelMaterial;
// Plain white (lit) for mode 0 and 1 objects, white for mode 2 objects,
// and white with the environment map as second texture.
extern Material* WhiteDefaultMaterial;
extern Material* WhiteMode2Material;
extern Material* EnvMappedDefaultMaterial;
// The plain materials of car lamps and glows without a texture of their own.
extern Material* LampMaterial;
extern Material* GlowMaterial;
// The named materials: "LEAF0ATEST".."LEAF3ATEST", "RACELINEALPHA",
// "TYRE", "DUSTALPHA" and the intro picture "INTROPIC".
extern Material* LeafMaterials[4];
extern Material* RaceLineMaterial;
extern Material* TyreMaterial;
extern Material* DustMaterial;
extern Material* IntroPictureMaterial;
// The "BlockTex0" and "BlockTex1" materials (null without dynamic textures).
extern Material* BlockMaterials[2];

// The materials that take the environment map as second texture, gathered
// while a car or helmet model is built so that its reflection can change.
extern Material* EnvMappedMaterials[ENV_MAPPED_MATERIALS_MAX];
extern int32_t EnvMappedMaterialCount;

// Set when an object material was only looked up (texture loading off) and
// its texture was not there; the car model build reads and clears it.
extern int32_t MaterialTextureMissing;
// While set, object materials are only looked up, never loaded.
extern int32_t ObjectTextureLoadingOff;
// While set, a texture that fails to load shows no "Can't open :".
extern int32_t ObjectMaterialMessagesOff;

// Builds the glyph font atlases, forgets the plate materials and marks
// every plate texture for drawing again; without a device 0. With one it
// makes (or finds again) everything listed above, clears the render targets
// to opaque black, and returns 1. Called when graphics start and after the
// device has been reset. The plate slots held by the cars survive; the
// first call empties them.
int CreateSpecialTextures();

// Forgets every material and texture listed above (all null, the
// environment-mapped list empty) without freeing them: the engine calls it
// when it frees all materials and textures, so that nothing here points at
// freed ones until CreateSpecialTextures runs again.
void ForgetSpecialTextures();

// Renders into the mirror (clocks) target, clears its colour and depth to
// the colour and returns to the back buffer; nothing without the target.
void ClearMirrorTexture(uint32_t colour);
void ClearClockTexture(uint32_t colour);

// The mirror cleared to the current camera's sky-high colour (black
// without a camera), the clocks to opaque black, then the scene begun.
void ClearSpecialTargets();

// Makes plate material k (0..3) when it is missing and a device exists: a
// one-pixel white "PLATES%d" texture, the environment map second.
void MakePlateMaterial(int k);

// Redraws every dirty plate texture: the four plate texts of texture k on
// a white 512 x 512 image with the glyph font (software fill), loaded as
// "PLATES%d.raw" at most 128 x 128 into plate material k.
void UpdatePlateTextures();

// The 512 x 512 image of plate texture k (red, green, blue, alpha 255 per
// pixel, rows from the top): white, band b (rows 128 b .. 128 b + 119)
// holding the text of slot 4k + b, black unless colour codes say
// otherwise. The glyphs must be loaded.
void RenderPlateImage(int k, std::vector<uint8_t>* image);

// Appends a material to the environment-mapped list and returns its index;
// a material already there gives its index; a full list gives 0 without
// adding.
int AddEnvMappedMaterial(Material* material);

// Appends value to the counted list of ints unless it is already in it.
void AddUniqueId(int* count, int* array, int value);

// "s_plate" plate material 0, "s_mirr" the mirror, "s_clock" the clocks
// material; any other name loaded pre-lit without blend or flags and
// checked with CheckMaterialTexture.
Material* GetNamedMaterial(const char* name);

// Mode other than 2: the plain white material; mode 2: the mode-2 white
// material, or with environment the environment-mapped one (entered in the
// environment-mapped list).
Material* GetDefaultMaterial(int mode, int environment);

// The sky that object surfaces named "s_sky" and the environment maps
// take: the current world's, which the world floor gives through
// ObjectSkyReader. With no reader, or one that answers an empty record,
// there is no sky: "s_sky" gives the default material and the environment
// map is the black one-pixel texture.
struct ObjectSky {
  Material* material = nullptr;     // "s_sky" in the lit modes
  Material* materialAlt = nullptr;  // "s_sky" in mode 0, the track-lit one
  Texture* environment = nullptr;   // the environment map
};
extern ObjectSky (*ObjectSkyReader)();

// While one lives, objects load apart from any world's sky, as a car's do:
// their materials then hold the black environment map and no sky, so that
// they are the car's own and not the track's.
class ObjectsApartFromSky {
 public:
  ObjectsApartFromSky();
  ~ObjectsApartFromSky();
  ObjectsApartFromSky(const ObjectsApartFromSky&) = delete;
  ObjectsApartFromSky& operator=(const ObjectsApartFromSky&) = delete;
};

// The sky's environment-map texture, else the black one-pixel texture;
// null without graphics.
Texture* GetEnvMapTexture();

// The environment-mapped default material's second texture becomes
// GetEnvMapTexture (after a world's environment map changed).
void UpdateEnvMapMaterial();

// Sets a material's second (environment) texture (nothing for null).
void SetMaterialEnvironment(Material* material, Texture* texture);

// "Can't open :" and the name in light red when the material has no
// loaded texture.
void CheckMaterialTexture(Material* material, const char* name);

// Deletes the material's texture and the material and clears the pointer;
// 0 when the pointer was already null, else 1.
int DeleteMaterial(Material** material);

// The material of a 3D object surface: lighting mode 0 unlit, 1 lit, 2 lit
// and environment mapped. Names compare without regard to case. Mode 0: an
// empty name gives the white-pixel material, "s_sky" (is-sky set) the
// sky's second material, other names load pre-lit. Modes 1 and 2: an
// empty name gives GetDefaultMaterial; "s_plate" plate material `plate`
// (0 while it is not made; entered in the environment-mapped list with
// environment); "s_mirr" and "s_clock" the mirror and clocks materials;
// "s_sky" (is-sky set) the sky's material; other names load with the
// environment map as second texture when asked (mode 2 track-lit). A
// missing special material, or no device, gives the default material.
Material* GetObjectMaterial(const char* name, int mode, int environment, int plate, uint8_t* isSky);
