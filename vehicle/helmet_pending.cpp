#include "vehicle/helmet_pending.h"

#include <cstdio>

#include "gfx/engine/material.h"

int32_t EnvMappedMaterialCount = 0;
Material* EnvMappedMaterials[ENV_MAPPED_MATERIALS_MAX] = {};

void Mesh::AllocateParts(int count) {
  delete[] partMaterials;
  partCount = count > 0 ? count : 0;
  partMaterials = partCount ? new Material*[partCount]() : nullptr;
}

void Mesh::SetPartMaterial(int part, Material* material, int, int, int, int) {
  if (part >= 0 && part < partCount) partMaterials[part] = material;
}

void Mesh::Finish() { built = 1; }

Mesh* GetMesh(const char* name) {
  Mesh* m = new Mesh{};
  std::snprintf(m->name, sizeof m->name, "%s", name);
  return m;
}

void DeleteMesh(Mesh** mesh) {
  if (!*mesh) return;
  delete[] (*mesh)->partMaterials;
  delete *mesh;
  *mesh = nullptr;
}

Texture* GetEnvMapTexture() { return nullptr; }

void SetMaterialEnvironment(Material* material, Texture* texture) {
  if (material) material->environment = texture;
}
