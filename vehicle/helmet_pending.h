// What the helmet needs from neighbours that are not built yet: the engine
// mesh library (one mesh of parts per material, filled group by group and
// finished into buffers), the environment-mapped material list that the
// object material lookup collects, and the world's environment-map
// texture. Each is declared by the name its owner uses, with a minimal
// definition in helmet_pending.cpp.
#pragma once
#include <cstdint>

class Material;
class Texture;

// The engine's drawable mesh: parts of one material each.
struct Mesh {
  char name[32];
  int32_t partCount;
  Material** partMaterials;  // partCount
  int32_t built;             // 1 after Finish

  // Creates count empty parts.
  void AllocateParts(int count);
  // Gives the part its material and four vertex types (14: the material's).
  void SetPartMaterial(int part, Material* material, int type0, int type1, int type2, int type3);
  // Builds the device buffers.
  void Finish();
};

// The library's mesh of that name, or a new empty one entered under it.
Mesh* GetMesh(const char* name);
// Destroys the mesh and frees it; the pointer becomes null.
void DeleteMesh(Mesh** mesh);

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
