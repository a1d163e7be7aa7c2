// What the helmet needs from neighbours that are not built yet: the
// environment-mapped material list that the object material lookup
// collects, and the world's environment-map texture. The list lives with the special
// textures; the rest is declared by the name its owner uses, with a minimal
// definition in helmet_pending.cpp.
#pragma once
#include <cstdint>

class Material;
class Texture;

// The engine's drawable mesh: parts of one material each.
#include "gfx/engine/mesh.h"

// The environment-mapped materials collected while a model's materials are
// looked up (at most 8): EnvMappedMaterials, EnvMappedMaterialCount.
#include "gfx/special_textures.h"

// The world's environment-map texture, else the black one; null without
// graphics.
Texture* GetEnvMapTexture();

// Sets a material's second (environment) texture.
void SetMaterialEnvironment(Material* material, Texture* texture);
