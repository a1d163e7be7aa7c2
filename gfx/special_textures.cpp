/*
 * Makes and keeps the textures and materials that drawing code reaches through globals, and turns
 * material names into materials. CreateSpecialTextures fills the globals once a device exists;
 * until then many are null, so the lookups fall back to DefaultMaterial. GetObjectMaterial is the
 * main lookup: it sorts out empty and reserved names before loading an ordinary texture. Materials
 * that reflect the surroundings are collected in EnvMappedMaterials, and their environment texture
 * comes from the object sky or, without one, from the black pixel.
 */
#include "gfx/special_textures.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "base/config.h"
#include "base/debug_log.h"
#include "base/language_texts.h"
#include "base/message_sink.h"
#include "gfx/block_textures.h"
#include "gfx/camera.h"
#include "gfx/engine/engine_device.h"
#include "gfx/engine/material.h"
#include "gfx/engine/texture.h"
#include "gfx/font_atlas.h"
#include "gfx/mesh_building.h"
#include "gfx/mesh_object.h"
#include "gfx/number_plate.h"
#include "gfx/palette.h"
#include "gfx/texture_file.h"

ObjectSky (*ObjectSkyReader)() = nullptr;

namespace {

// A count rather than a flag, so that nested ObjectsApartFromSky objects work: the sky is used
// again only when the last one is gone.
int LoadsApartFromSky = 0;

ObjectSky CurrentObjectSky() {
  if (LoadsApartFromSky || !ObjectSkyReader) return {};
  return ObjectSkyReader();
}

}  // namespace

ObjectsApartFromSky::ObjectsApartFromSky() { ++LoadsApartFromSky; }

ObjectsApartFromSky::~ObjectsApartFromSky() { --LoadsApartFromSky; }

Material* PlateMaterials[4];
Material* MirrorMaterial;
Material* ClocksMaterial;
Texture* MirrorTexture;
Texture* ClocksTexture;
Texture* WhitePixelTexture;
Texture* BlackPixelTexture;
Material* WhitePixelMaterial;
Material* BlackPixelMaterial;
Material* WhiteDefaultMaterial;
Material* WhiteMode2Material;
Material* EnvMappedDefaultMaterial;
Material* LampMaterial;
Material* GlowMaterial;
Material* LeafMaterials[4];
Material* RaceLineMaterial;
Material* TyreMaterial;
Material* DustMaterial;
Material* IntroPictureMaterial;
Material* BlockMaterials[2];
Material* EnvMappedMaterials[ENV_MAPPED_MATERIALS_MAX];
int32_t EnvMappedMaterialCount;
int32_t MaterialTextureMissing;
int32_t ObjectTextureLoadingOff;
int32_t ObjectMaterialMessagesOff;

namespace {

bool PlateSlotsStarted = false;

// A texture made from a 16 x 16 memory image of one palette colour, which
// the resolution limit 1 reduces to one pixel.
Texture* MakePixelTexture(const char* name, const Colour& colour) {
  std::vector<uint8_t> image(16 * 16 * 4);
  for (int i = 0; i < 16 * 16; ++i) {
    image[i * 4] = colour.r;
    image[i * 4 + 1] = colour.g;
    image[i * 4 + 2] = colour.b;
    image[i * 4 + 3] = 255;
  }
  // The size limit and the raw image are globals that the loader reads, so both are set just for
  // this load. The override must be cleared before returning, because it points into the local
  // image buffer.
  const int32_t savedLimit = CfgMaxTexRes;
  CfgMaxTexRes = 1;
  RawImageOverride = RawImage{16, image.data()};
  // A texture already known by this name is reused as it is, and the colour passed in then has no
  // effect.
  Texture* texture = FindTexture(name);
  if (!texture) LoadNamedTexture(name, D3DFMT_R5G6B5, &texture);
  RawImageOverride = RawImage{0, nullptr};
  CfgMaxTexRes = savedLimit;
  return texture;
}

// A render target found by name or made at 256 x 256 in the back-buffer
// format, cleared to opaque black; its material, or null when it cannot be
// made.
Material* MakeTarget(const char* name, Texture** texture) {
  *texture = FindTexture(name);
  // A texture found by name but lacking its device texture counts as missing and is created again.
  if (!*texture || !(*texture)->deviceTexture) {
    D3DFORMAT format = BackBufferDesc.Format != D3DFMT_UNKNOWN ? BackBufferDesc.Format : D3DFMT_X8R8G8B8;
    if (CreateTexture(name, SPECIAL_TARGET_SIZE, SPECIAL_TARGET_SIZE, format, texture, TEXTURE_RENDER_TARGET, 1, 0) !=
            0 ||
        !*texture || !(*texture)->deviceTexture) {
      *texture = nullptr;
      return nullptr;
    }
  }
  return CreateMaterial(*texture, 0, 0, 1, 0, nullptr);
}

// Does nothing without a device or target, so callers may pass the null that a failed MakeTarget
// leaves behind.
void ClearTargetTexture(Texture* texture, uint32_t colour) {
  if (!EngineDevice || !texture || !texture->deviceTexture) return;
  SetRenderTargetTexture(texture, 1);
  ClearTarget(colour, 1, 1);
  RestoreRenderTarget();
}

Material* NamedChecked(const char* name) {
  Material* m = GetMaterial(name, CfgUse2XTex, 0, 1, 0, nullptr);
  CheckMaterialTexture(m, name);
  return m;
}

bool Reserved(const char* name, const char* reserved) { return strcasecmp(name, reserved) == 0; }

}  // namespace

// Only drops the pointers and deletes nothing. The entries of EnvMappedMaterials stay in the
// array, but the zero count hides them.
void ForgetSpecialTextures() {
  std::memset(PlateMaterials, 0, sizeof PlateMaterials);
  MirrorMaterial = ClocksMaterial = nullptr;
  MirrorTexture = ClocksTexture = nullptr;
  WhitePixelTexture = BlackPixelTexture = nullptr;
  WhitePixelMaterial = BlackPixelMaterial = nullptr;
  WhiteDefaultMaterial = WhiteMode2Material = EnvMappedDefaultMaterial = nullptr;
  LampMaterial = GlowMaterial = nullptr;
  std::memset(LeafMaterials, 0, sizeof LeafMaterials);
  RaceLineMaterial = TyreMaterial = DustMaterial = IntroPictureMaterial = nullptr;
  std::memset(BlockMaterials, 0, sizeof BlockMaterials);
  EnvMappedMaterialCount = 0;
}

// Returns 0 without a device, after the plate slots and the font atlas have been dealt with, and 1
// otherwise, even when a target or block texture could not be made.
int CreateSpecialTextures() {
  if (!PlateSlotsStarted) {
    ClearPlateSlots();
    PlateSlotsStarted = true;
  } else {
    // Cars still hold their slots: keep them, draw every plate again.
    std::memset(PlateTextureDirty, 1, sizeof PlateTextureDirty);
  }
  ForgetSpecialTextures();
  BuildFontAtlas();
  if (!EngineDevice) return 0;

  // The pixel textures come first because the materials below are built on them, the black one
  // also as the first environment of EnvMappedDefaultMaterial.
  WhitePixelTexture = MakePixelTexture("PIX~W", Palette[7]);
  BlackPixelTexture = MakePixelTexture("PIX~B", Palette[0]);
  const int x2 = CfgUse2XTex;
  BlackPixelMaterial = CreateMaterial(BlackPixelTexture, x2, 0, 1, 0, nullptr);
  WhitePixelMaterial = CreateMaterial(WhitePixelTexture, x2, 0, 1, 0, nullptr);
  EnvMappedDefaultMaterial = CreateMaterial(nullptr, x2, 0, 0, 0, BlackPixelTexture);
  WhiteMode2Material = CreateMaterial(nullptr, x2, 1, 0, 0, nullptr);
  WhiteDefaultMaterial = CreateMaterial(nullptr, x2, 0, 0, 0, nullptr);
  LampMaterial = CreateMaterial(nullptr, 0, 0, 1, 0, nullptr);
  // Both names share one material, so deleting it through one would leave the other dangling.
  GlowMaterial = LampMaterial;

  for (int i = 0; i < 4; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "LEAF%dATEST", i);
    LeafMaterials[i] = NamedChecked(name);
  }
  RaceLineMaterial = NamedChecked("RACELINEALPHA");
  TyreMaterial = NamedChecked("TYRE");
  DustMaterial = NamedChecked("DUSTALPHA");
  IntroPictureMaterial = NamedChecked("INTROPIC");

  MirrorMaterial = MakeTarget("MirrorTex", &MirrorTexture);
  ClearTargetTexture(MirrorTexture, 0xFF000000u);
  ClocksMaterial = MakeTarget("ClocksTex", &ClocksTexture);
  ClearTargetTexture(ClocksTexture, 0xFF000000u);

  // The device layer offers dynamic textures when it can make them.
  for (int i = 0; i < 2; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "BlockTex%d", i);
    Texture* t = FindTexture(name);
    if ((!t || !t->deviceTexture) &&
        (CreateTexture(name, BLOCK_TEXTURE_SIZE, BLOCK_TEXTURE_SIZE, D3DFMT_R5G6B5, &t, TEXTURE_DYNAMIC, 1, 0) != 0 ||
         !t)) {
      WriteDebugLog("TEX : could not create block");
      // The slot stays null, as ForgetSpecialTextures left it, and the other block is still tried.
      continue;
    }
    BlockMaterials[i] = CreateMaterial(t, 0, 0, 1, 0, nullptr);
  }
  BlockTexIndex = 0;
  return 1;
}

void ClearMirrorTexture(uint32_t colour) { ClearTargetTexture(MirrorMaterial ? MirrorTexture : nullptr, colour); }

void ClearClockTexture(uint32_t colour) { ClearTargetTexture(ClocksMaterial ? ClocksTexture : nullptr, colour); }

// The mirror starts in the colour of the high sky, or in opaque black without a view. BeginScene
// comes last, after both changes of render target, so that drawing can continue.
void ClearSpecialTargets() {
  uint32_t sky = 0xFF000000u;
  if (CurrentView) {
    const Colour& c = CurrentView->skyHighColour;
    sky = 0xFF000000u | (static_cast<uint32_t>(c.r) << 16) | (static_cast<uint32_t>(c.g) << 8) | c.b;
  }
  ClearMirrorTexture(sky);
  ClearClockTexture(0xFF000000u);
  BeginScene();
}

// Does nothing for a slot already filled, so it can be called before each use. The material starts
// from a plain texture of palette colour 7 and takes whatever environment is current at that
// moment.
void MakePlateMaterial(int k) {
  if (k < 0 || k >= 4 || PlateMaterials[k] || !EngineDevice) return;
  char name[16];
  std::snprintf(name, sizeof name, "PLATES%d", k);
  Texture* texture = MakePixelTexture(name, Palette[7]);
  PlateMaterials[k] = CreateMaterial(texture, CfgUse2XTex, 0, 0, 0, GetEnvMapTexture());
}

// Keeps each material once and returns its index. When the list is full the material is not added
// and 0 is returned.
int AddEnvMappedMaterial(Material* material) {
  for (int i = 0; i < EnvMappedMaterialCount; ++i) {
    if (EnvMappedMaterials[i] == material) return i;
  }
  if (EnvMappedMaterialCount >= ENV_MAPPED_MATERIALS_MAX) return 0;
  EnvMappedMaterials[EnvMappedMaterialCount] = material;
  return EnvMappedMaterialCount++;
}

// Adds the value only if it is not there yet. No capacity is checked, so the array must have room
// for one more entry.
void AddUniqueId(int* count, int* array, int value) {
  for (int i = 0; i < *count; ++i) {
    if (array[i] == value) return;
  }
  array[(*count)++] = value;
}

// Unlike GetObjectMaterial, this makes the first plate material on demand and may return null for
// the mirror and the clocks.
Material* GetNamedMaterial(const char* name) {
  if (Reserved(name, "s_plate")) {
    MakePlateMaterial(0);
    return PlateMaterials[0];
  }
  if (Reserved(name, "s_mirr")) return MirrorMaterial;
  if (Reserved(name, "s_clock")) return ClocksMaterial;
  Material* m = GetMaterial(name, 0, 0, 1, 0, nullptr);
  CheckMaterialTexture(m, name);
  return m;
}

// Only mode 2 has a variant with reflections, which is also entered in the list. Each choice falls
// back when its material has not been made.
Material* GetDefaultMaterial(int mode, int environment) {
  if (mode != 2) return WhiteDefaultMaterial ? WhiteDefaultMaterial : DefaultMaterial;
  if (environment && EnvMappedDefaultMaterial) {
    AddEnvMappedMaterial(EnvMappedDefaultMaterial);
    return EnvMappedDefaultMaterial;
  }
  return WhiteMode2Material ? WhiteMode2Material : DefaultMaterial;
}

Texture* GetEnvMapTexture() {
  if (!EngineDevice) return nullptr;
  Texture* environment = CurrentObjectSky().environment;
  return environment ? environment : BlackPixelTexture;
}

void SetMaterialEnvironment(Material* material, Texture* texture) {
  if (material) material->environment = texture;
}

// Points the shared default material at the present environment; it must run again after the sky
// changes, since the material keeps the texture it was given.
void UpdateEnvMapMaterial() { SetMaterialEnvironment(EnvMappedDefaultMaterial, GetEnvMapTexture()); }

void CheckMaterialTexture(Material* material, const char* name) {
  // Without a device no texture is made: nothing is missing.
  if (!EngineDevice) return;
  // Any missing link counts as a failure: no material, no texture, or a texture without its device
  // part.
  if (material && material->texture && material->texture->deviceTexture) return;
  ReportPair(TXT_3a_cantopen, name, REPORT_FAILURE);
}

int DeleteMaterial(Material** material) {
  if (!*material) return 0;
  if ((*material)->texture && (*material)->texture != NullTexture) DeleteTexture((*material)->texture);
  delete *material;
  *material = nullptr;
  return 1;
}

// Mode 0 and the other modes take separate paths, and only the latter know the plate, mirror and
// clock names. isSky is only ever set to 1 here, so the caller must clear it first.
Material* GetObjectMaterial(const char* name, int mode, int environment, int plate, uint8_t* isSky) {
  if (!name) name = "";
  if (mode == 0) {
    if (!*name) return WhitePixelMaterial ? WhitePixelMaterial : DefaultMaterial;
    if (Reserved(name, "s_sky")) {
      if (isSky) *isSky = 1;
      // Mode 0 takes the sky's alternative material, the other modes its main one.
      Material* sky = CurrentObjectSky().materialAlt;
      return sky ? sky : DefaultMaterial;
    }
    // The skin setting applies to this one load and is reset at once, so later loads are not
    // treated as skins.
    LoadingSkins = LoadingSkinTextures;
    Material* m = GetMaterial(name, CfgUse2XTex, 0, 1, 0, nullptr);
    LoadingSkins = 0;
    if (!ObjectMaterialMessagesOff) CheckMaterialTexture(m, name);
    return m;
  }
  if (!*name) return GetDefaultMaterial(mode, environment);
  if (Reserved(name, "s_plate")) {
    // A plate number outside 0..3, or one whose material is not made yet, falls back to slot 0 and
    // then to DefaultMaterial.
    Material* m = (plate >= 0 && plate < 4) ? PlateMaterials[plate] : nullptr;
    if (!m) m = PlateMaterials[0];
    if (!m) return DefaultMaterial;
    if (environment) AddEnvMappedMaterial(m);
    return m;
  }
  if (Reserved(name, "s_mirr")) return MirrorMaterial ? MirrorMaterial : DefaultMaterial;
  if (Reserved(name, "s_clock")) return ClocksMaterial ? ClocksMaterial : DefaultMaterial;
  if (Reserved(name, "s_sky")) {
    if (isSky) *isSky = 1;
    Material* sky = CurrentObjectSky().material;
    return sky ? sky : DefaultMaterial;
  }
  Texture* env = environment ? GetEnvMapTexture() : nullptr;
  const int trackLit = mode == 2 ? 1 : 0;
  // With loading off, only a material that already exists is used. Otherwise the missing flag is
  // raised and a default returned, so the object can still be drawn.
  if (ObjectTextureLoadingOff) {
    Material* found = FindMaterial(name, CfgUse2XTex, trackLit, 0, 0, env);
    if (found) return found;
    MaterialTextureMissing = 1;
    return GetDefaultMaterial(mode, environment);
  }
  LoadingSkins = LoadingSkinTextures;
  Material* m = GetMaterial(name, CfgUse2XTex, trackLit, 0, 0, env);
  LoadingSkins = 0;
  if (environment) AddEnvMappedMaterial(m);
  if (!ObjectMaterialMessagesOff) CheckMaterialTexture(m, name);
  // Without a device no texture can exist, so the flag is left alone. It is only raised here and
  // not cleared, so it adds up over several calls.
  if (EngineDevice && m && (!m->texture || !m->texture->deviceTexture)) MaterialTextureMissing = 1;
  return m;
}
