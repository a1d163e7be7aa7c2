// Special textures: the materials the program makes itself rather than
// loading from files, and the reserved texture names of 3D objects.
//
// The reserved names "s_plate", "s_mirr", "s_clock" and "s_sky" of an
// object's surfaces stand for the number-plate material, the mirror and
// clocks render targets and the world's sky. The number-plate materials
// (one per plate texture, see gfx/number_plate.h) are made on first use.
// Everything here is made again after the device has been reset.
#pragma once
#include <cstdint>

class Material;

constexpr int ENV_MAPPED_MATERIALS_MAX = 8;  // most materials in the environment-mapped list

// Plate material k (0..3), or null until made.
extern Material* PlateMaterials[4];
// The mirror and clocks materials on their render targets; null when the
// target could not be made (the mirror or the clocks are then not drawn).
extern Material* MirrorMaterial;
extern Material* ClocksMaterial;

// The materials that take the environment map as second texture, gathered
// while a car or helmet model is built so that its reflection can change.
extern Material* EnvMappedMaterials[ENV_MAPPED_MATERIALS_MAX];
extern int32_t EnvMappedMaterialCount;

// Builds the glyph font atlases, forgets the plate materials and marks
// every plate texture for drawing again; 1, or 0 when there is no device.
// Called when graphics start and after the device has been reset. The
// plate slots held by the cars survive a reset; the first call empties them.
int CreateSpecialTextures();

// Clears the special render targets after a back-buffer change.
void ClearSpecialTargets();

// Makes plate material k (0..3) when it is missing and a device exists.
void MakePlateMaterial(int k);

// Appends a material to the environment-mapped list and returns its index;
// a material already there gives its index; a full list gives 0 without
// adding.
int AddEnvMappedMaterial(Material* material);

// Appends value to the counted list of ints unless it is already in it.
void AddUniqueId(int* count, int* array, int value);

// The material of a 3D object surface: lighting mode 0 unlit, 1 lit, 2 lit
// and environment mapped; an empty name gives the default material. Names
// compare without regard to case; "s_plate" gives plate material `plate`
// (the default material while it is not made), "s_mirr" and "s_clock" the
// mirror and clocks materials (the default when their target is missing);
// is-sky is set for "s_sky".
Material* GetObjectMaterial(const char* name, int mode, int environment, int plate, uint8_t* isSky);
