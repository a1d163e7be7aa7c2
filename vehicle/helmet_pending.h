// What the helmet needs from neighbours that are not built yet: the
// environment-mapped material list that the object material lookup
// collects, and the world's environment-map texture. Each is declared by the name its owner uses, with a minimal
// definition in helmet_pending.cpp.
#pragma once
#include <cstdint>

class Material;
class Texture;

// The engine's drawable mesh: parts of one material each.
#include "gfx/engine/mesh.h"

// The environment-mapped materials collected while a model's materials are
// looked up (at most 8).
constexpr int ENV_MAPPED_MATERIALS_MAX = 8;
extern int32_t EnvMappedMaterialCount;
extern Material* EnvMappedMaterials[ENV_MAPPED_MATERIALS_MAX];

// The world's environment-map texture, else the black one; null without
// graphics.
Texture* GetEnvMapTexture();

// Sets a material's second (environment) texture.
void SetMaterialEnvironment(Material* material, Texture* texture);
