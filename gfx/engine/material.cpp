/*
 * Keeps one shared set of materials, ordered by the values that define them, so that a request for
 * values already present gets the existing object. GetMaterial and FindMaterial turn a texture
 * name into a texture, then hand over to CreateMaterial, which may add to the set, or
 * LookupMaterial, which only searches it. The detached flag marks a material as outside the set,
 * and both the destructor and SetTexture act on it.
 */
#include "gfx/engine/material.h"

#include <cstdint>
#include <set>

#include "gfx/engine/engine_device.h"
#include "gfx/engine/light_setup.h"

Material* DefaultMaterial = nullptr;
Material* CurrentMaterial = nullptr;

namespace {

// A multiset, so that a material whose texture is replaced by SetTexture
// stays in the set even when an equal material exists under its new key;
// CreateMaterial never adds an equal one.
// Never destroyed: a material still held at exit stays reachable, and a
// holder freed late never finds the set already gone.
std::multiset<Material*, MaterialLess>& Materials() {
  static auto* set = new std::multiset<Material*, MaterialLess>;
  return *set;
}

// Compares pointers, since a search by value could hit a different material that compares equal.
void EraseByIdentity(Material* material) {
  auto& set = Materials();
  for (auto it = set.begin(); it != set.end(); ++it) {
    if (*it == material) {
      set.erase(it);
      return;
    }
  }
}

}  // namespace

// Pointers are compared as integers to get a consistent order between unrelated objects. Two
// materials are equal when all six values match; detached takes no part. Changing one of these
// values while the material is in the set would break the order, so it has to be taken out first,
// as SetTexture does.
bool MaterialLess::operator()(const Material* a, const Material* b) const {
  auto ta = reinterpret_cast<uintptr_t>(a->texture), tb = reinterpret_cast<uintptr_t>(b->texture);
  if (ta != tb) return ta < tb;
  auto ea = reinterpret_cast<uintptr_t>(a->environment), eb = reinterpret_cast<uintptr_t>(b->environment);
  if (ea != eb) return ea < eb;
  if (a->doubleModulate != b->doubleModulate) return a->doubleModulate < b->doubleModulate;
  if (a->trackLit != b->trackLit) return a->trackLit < b->trackLit;
  if (a->preLit != b->preLit) return a->preLit < b->preLit;
  return a->reflectionMapped < b->reflectionMapped;
}

Material::~Material() {
  if (detached) return;
  EraseByIdentity(this);
  if (CurrentMaterial == this) CurrentMaterial = nullptr;
  if (DefaultMaterial == this) DefaultMaterial = nullptr;
}

int Material::Draw(int primitiveType, unsigned minIndex, unsigned vertexCount, unsigned startIndex,
                   unsigned primitiveCount) {
  if (EngineDevice == nullptr) return D3DERR_INVALIDCALL;
  return EngineDevice->DrawIndexedPrimitive(static_cast<D3DPRIMITIVETYPE>(primitiveType), minIndex, vertexCount,
                                            startIndex, primitiveCount);
}

int Material::GetVertexType() { return preLit ? 10 : 4; }

void Material::Init(Texture* initTexture, int initDoubleModulate, int initTrackLit, int initPreLit,
                    int initReflectionMapped, Texture* initEnvironment) {
  texture = initTexture;
  doubleModulate = initDoubleModulate;
  trackLit = initTrackLit;
  preLit = initPreLit;
  reflectionMapped = initReflectionMapped;
  environment = initEnvironment;
  detached = 0;
}

void Material::SetTexture(Texture* newTexture) {
  if (detached) {
    texture = newTexture;
    return;
  }
  // The order of the set depends on the texture, so the material is taken
  // out and put back under its new key.
  EraseByIdentity(this);
  texture = newTexture;
  Materials().insert(this);
}

Material* CreateMaterial(Texture* texture, int doubleModulate, int trackLit, int preLit,
                         int reflectionMapped, Texture* environment) {
  Material* material = new Material;
  material->Init(texture, doubleModulate, trackLit, preLit, reflectionMapped, environment);
  auto& set = Materials();
  auto equal = set.find(material);
  if (equal != set.end()) {
    // Init cleared the flag; setting it again keeps the destructor away from the set, which holds
    // the equal material and not this one.
    material->detached = 1;
    delete material;
    return *equal;
  }
  set.insert(material);
  return material;
}

Material* LookupMaterial(Texture* texture, int doubleModulate, int trackLit, int preLit,
                         int reflectionMapped, Texture* environment) {
  Material key;
  key.Init(texture, doubleModulate, trackLit, preLit, reflectionMapped, environment);
  // Must follow Init, which sets detached to 0. The key lives on the stack and its destructor runs
  // on return, so it has to count as outside the set.
  key.detached = 1;
  auto& set = Materials();
  auto it = set.lower_bound(&key);
  // lower_bound gives the first material not less than the key; if the key is not less than it
  // either, the two are equal.
  if (it != set.end() && !MaterialLess()(&key, *it)) return *it;
  return nullptr;
}

Material* GetMaterial(const char* textureName, int doubleModulate, int trackLit, int preLit,
                      int reflectionMapped, Texture* environment) {
  Texture* texture = nullptr;
  if (textureName && textureName[0]) texture = GetTexture(textureName, D3DFMT_R5G6B5);
  return CreateMaterial(texture, doubleModulate, trackLit, preLit, reflectionMapped, environment);
}

Material* FindMaterial(const char* textureName, int doubleModulate, int trackLit, int preLit,
                       int reflectionMapped, Texture* environment) {
  Texture* texture = nullptr;
  if (textureName && textureName[0]) {
    texture = FindTexture(textureName);
    // Ends the search here, because going on with a null texture would match an untextured
    // material instead.
    if (!texture) return nullptr;
  }
  return LookupMaterial(texture, doubleModulate, trackLit, preLit, reflectionMapped, environment);
}

void UnbindAllTextures() {
  UnbindTexture(nullptr);
  CurrentMaterial = nullptr;
}

void FreeAllMaterials(int recreate) {
  CurrentMaterial = nullptr;
  UnbindAllTextures();
  auto& set = Materials();
  while (!set.empty()) {
    Material* material = *set.begin();
    set.erase(set.begin());
    // Already taken out of the set, so the destructor must not search for it. The destructor then
    // also leaves DefaultMaterial alone, which is why that pointer is reset after the loop.
    material->detached = 1;
    delete material;
  }
  DefaultMaterial = nullptr;
  if (recreate) DefaultMaterial = CreateMaterial(nullptr, 0, 0, 1, 0, nullptr);
}

void InitDefaultMaterial() {
  DefaultMaterial = CreateMaterial(nullptr, 0, 0, 1, 0, nullptr);
  ResetDefaultLightSetup();
  ApplyDefaultLightSetup();
}

int MaterialCount() { return static_cast<int>(Materials().size()); }
