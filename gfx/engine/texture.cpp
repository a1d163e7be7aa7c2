/*
 * Textures are kept by name in one map, and a load or create for a known name refills the same
 * record, so pointers held elsewhere stay valid. A named load turns the name into a path, gets its
 * record from CreateTexture and fills it from a raw or a decoded image. A second shared table
 * mirrors the device texture on each stage and lets BindTexture skip repeats, so a device texture
 * is unbound before its release. Around a device reset, ReleaseDefaultPoolTextures comes first and
 * RestoreDefaultPoolTextures afterwards.
 */
#include "gfx/engine/texture.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "base/binary_file.h"
#include "base/debug_log.h"
#include "base/language_texts.h"
#include "base/message_sink.h"
#include "gfx/dds_cube.h"
#include "gfx/image_decode.h"
#include "gfx/texture_file.h"
#include "platform/files.h"

Texture* NullTexture = nullptr;
int LoadingSkins = 0;

namespace {

// The cache lives until the process ends, never destroyed: a texture still
// held at exit (by a world or a car freed after the last shutdown step)
// stays reachable instead of being cut loose by the order of the static
// destructors.
std::map<std::string, Texture*>& g_cache = *new std::map<std::string, Texture*>;
// The device pointers last set, by stage. A stale entry could equal the address of a texture
// created later, and BindTexture would then skip a bind that is needed.
DeviceTexture* g_bound[TEXTURE_STAGES] = {};
bool g_textureBias = false;  // each texture's own LOD bias counts

void Refuse(const char* text, const char* value) {
  char line[160];
  std::snprintf(line, sizeof line, "%s %.120s", text, value);
  WriteDebugLog(line);
  Report(line, REPORT_ERROR);
}

// A length equal to the limit is refused too, since the terminator needs a place. A cut name would
// be filed under another key than the one looked up.
bool NameFits(const char* name) {
  if (std::strlen(name) < TEXTURE_NAME_SIZE) return true;
  Refuse(TXT_3a_texnmlng, name);
  return false;
}

void ReleaseDevice(Texture* t) {
  if (!t->deviceTexture) return;
  // No stage may keep a device texture that is gone.
  UnbindTexture(t);
  CurrentTextureDevice()->Release(t->deviceTexture);
  t->deviceTexture = nullptr;
}

bool ReadWholeFile(const char* path, std::vector<uint8_t>* bytes) {
  FILE* f = OpenFile(path, "rb");
  if (!f) return false;
  bytes->clear();
  uint8_t buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes->insert(bytes->end(), buffer, buffer + n);
  std::fclose(f);
  return true;
}

// The new device texture is made and its levels are filled before the old one is released. A
// failed read gives -1, a failed creation -4.
int LoadRawInto(Texture* t, const char* path) {
  std::vector<uint8_t> image;
  int size = 0, alphaMode = RAW_ALPHA_NONE;
  Colour average = {0, 0, 0, 0};
  if (LoadRawTexture(&image, path, &size, &alphaMode, CfgMaxTexRes, CfgHalfTexRes, &average) != 0)
    return -1;
  // While an override image is set, the average colour already in the record is kept.
  if (RawImageOverride.size <= 0 || !RawImageOverride.pixels) t->averageColour = average;
  if (alphaMode == RAW_ALPHA_TEST) t->alphaRef = 128;
  // Alpha testing needs one alpha bit and blending gets four; without alpha all bits go to colour.
  D3DFORMAT format = alphaMode == RAW_ALPHA_TEST    ? D3DFMT_A1R5G5B5
                     : alphaMode == RAW_ALPHA_BLEND ? D3DFMT_A4R4G4B4
                                                    : D3DFMT_R5G6B5;
  TextureDevice* device = CurrentTextureDevice();
  DeviceTexture* made = device->CreateTexture(size, size, -1, 0, format, 1, 0);
  if (!made) return -4;
  int levels = device->LevelCount(made);
  int weighted = alphaMode != RAW_ALPHA_NONE;
  // One image buffer serves the whole chain: a 256 image fills level 0, is halved to 128 for level
  // 1, and so on down to edge 1 at level 8, where the guard below keeps edge from becoming 0.
  for (int level = 0, edge = size; level < levels; ++level) {
    uint8_t* bits = nullptr;
    int pitch = 0;
    // A level that cannot be locked stays unfilled; the image is still
    // reduced so the next level gets an image of its own size.
    if (device->LockLevel(made, level, &bits, &pitch)) {
      ConvertRawPixels(image.data(), edge, edge, alphaMode, bits, pitch);
      device->UnlockLevel(made, level);
    }
    Reduce2x2(image.data(), edge, weighted);
    if (edge > 1) edge /= 2;
  }
  ReleaseDevice(t);
  t->deviceTexture = made;
  t->format = format;
  t->width = t->height = size;
  t->mipLevels = levels;
  t->cube = 0;
  return 0;
}

// An unreadable file gives -2, a failed decode or creation -3. The cube decoder is chosen when
// .dds occurs anywhere in the path.
int LoadImageInto(Texture* t, const char* path, D3DFORMAT format) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, &bytes)) return -2;
  DecodedImage image;
  int decoded = std::strstr(path, ".dds") ? DecodeDdsCube(bytes.data(), bytes.size(), &image)
                                          : DecodeImage(bytes.data(), bytes.size(), &image);
  if (!decoded) return -3;
  TextureDevice* device = CurrentTextureDevice();
  DeviceTexture* made = device->CreateFromImage(image, format);
  if (!made) return -3;
  ReleaseDevice(t);
  t->deviceTexture = made;
  // The record takes the format the device reports, not the one asked for.
  t->format = device->FormatOf(made);
  t->width = image.width;
  t->height = image.height;
  t->mipLevels = -1;
  t->cube = image.faces == 6;
  return 0;
}

}  // namespace

Texture::~Texture() = default;

void Texture::Bind(int stage) {
  BindTexture(stage, this);
  // Only stage 0 steers the alpha test, so binding to a later stage leaves it alone; an alphaRef
  // of 0 turns it off.
  if (stage == 0) CurrentTextureDevice()->SetAlphaTest(alphaRef != 0, alphaRef);
}

void InitTextureCache() {
  for (DeviceTexture*& bound : g_bound) bound = nullptr;
  // The empty name and zero size give a record for which no device texture is created; failed
  // named loads hand it out.
  CreateTexture("", 0, 0, D3DFMT_UNKNOWN, &NullTexture, TEXTURE_PLAIN, -1, 0);
  g_textureBias = true;
}

Texture* FindTexture(const char* name) {
  auto it = g_cache.find(name);
  return it == g_cache.end() ? nullptr : it->second;
}

Texture* GetTexture(const char* name, D3DFORMAT format) {
  // A cached record is returned whatever format was asked for.
  if (Texture* cached = FindTexture(name)) return cached;
  Texture* out = nullptr;
  LoadNamedTexture(name, format, &out);
  return out;
}

// Outside skin loading, stone becomes data\pic\stone.raw and stone.tga becomes data\pic\stone.tga.
// The cache is not asked first, so a direct call reads the file again into the existing record.
int LoadNamedTexture(const char* name, D3DFORMAT format, Texture** out) {
  std::string path;
  if (!NameFits(name)) {
    *out = NullTexture;
    return -1;
  }
  // The empty path makes LoadTextureFile return -1, so the empty name ends as NullTexture.
  if (name[0] == 0) {
    path.clear();
  } else if (LoadingSkins) {
    path = std::string("data\\skins\\") + name + ".jpg";
    if (!FileExists(path.c_str())) path = std::string("data\\skins_x\\") + name + ".jpg";
  } else if (std::strchr(name, '.')) {
    path = std::string("data\\pic\\") + name;
  } else {
    path = std::string("data\\pic\\") + name + ".raw";
  }
  int result = LoadTextureFile(name, path.c_str(), format, out);
  if (result != 0) *out = NullTexture;
  return result;
}

int LoadTextureFile(const char* name, const char* path, D3DFORMAT format, Texture** out) {
  if (path[0] == 0) return -1;
  if (std::strlen(path) >= TEXTURE_PATH_SIZE) {
    Refuse(TXT_3a_texpthlg, path);
    return -1;
  }
  Texture* t = nullptr;
  if (CreateTexture(name, 0, 0, format, &t, TEXTURE_PLAIN, -1, 0) != 0 || !t) return -1;
  // This must follow CreateTexture, which clears sourcePath.
  std::snprintf(t->sourcePath, sizeof t->sourcePath, "%s", path);
  int result = std::strstr(path, ".raw") ? LoadRawInto(t, path) : LoadImageInto(t, path, format);
  // The record stays in the cache without a device texture, so GetTexture returns it next time
  // without trying the file again.
  if (result != 0) {
    ReleaseDevice(t);
    return result;
  }
  t->kind = TEXTURE_PLAIN;
  t->managed = 1;
  *out = t;
  return 0;
}

// With a zero width or height only the record is set up, and a device texture it already holds
// stays.
int CreateTexture(const char* name, int width, int height, D3DFORMAT format, Texture** out, int kind,
                  int mipLevels, int cube) {
  *out = nullptr;
  if (!NameFits(name)) return -1;
  Texture* t = FindTexture(name);
  bool made = t == nullptr;
  if (made) {
    t = new Texture;
    std::snprintf(t->name, sizeof t->name, "%s", name);
  }
  // Direct3D 9 restores managed textures by itself after a reset; the other kinds must be released
  // before it and made again.
  t->managed = kind == TEXTURE_PLAIN;
  if (width != 0 && height != 0) {
    uint32_t usage = kind == TEXTURE_RENDER_TARGET ? D3DUSAGE_RENDERTARGET
                     : kind == TEXTURE_DYNAMIC     ? D3DUSAGE_DYNAMIC
                                                   : 0;
    DeviceTexture* device =
        CurrentTextureDevice()->CreateTexture(width, height, mipLevels, usage, format, t->managed, cube);
    if (!device) {
      // A texture already in the cache may be held by its owner, so only a
      // texture made here is deleted.
      if (made) delete t;
      return -1;
    }
    // Released only once the new one exists, so a failed creation leaves a known record its old
    // device texture.
    ReleaseDevice(t);
    t->deviceTexture = device;
  }
  // An empty source path tells RestoreDefaultPoolTextures to recreate the texture from its size
  // and format instead of loading a file.
  t->sourcePath[0] = 0;
  t->cube = static_cast<uint8_t>(cube != 0);
  t->mipLevels = mipLevels;
  t->kind = kind;
  t->width = width;
  t->height = height;
  t->format = format;
  if (made) g_cache[t->name] = t;
  *out = t;
  return 0;
}

void DeleteTexture(Texture* texture) {
  if (!texture) return;
  auto it = g_cache.find(texture->name);
  // The entry goes only if it holds this very record, so another one under the same name stays
  // cached.
  if (it != g_cache.end() && it->second == texture) g_cache.erase(it);
  UnbindTexture(texture);
  ReleaseDevice(texture);
  if (texture == NullTexture) NullTexture = nullptr;
  delete texture;
}

// Pointers to cached records, NullTexture included, are dead after this call; with recreate a
// fresh NullTexture is made.
void FreeAllTextures(int recreate) {
  UnbindTexture(nullptr);
  while (!g_cache.empty()) {
    Texture* t = g_cache.begin()->second;
    g_cache.erase(g_cache.begin());
    ReleaseDevice(t);
    delete t;
  }
  NullTexture = nullptr;
  if (recreate) CreateTexture("", 0, 0, D3DFMT_UNKNOWN, &NullTexture, TEXTURE_PLAIN, -1, 0);
}

void ReleaseDefaultPoolTextures() {
  UnbindTexture(nullptr);
  for (auto& entry : g_cache) {
    Texture* t = entry.second;
    if (t->managed) {
      t->lost = 0;
      continue;
    }
    ReleaseDevice(t);
    t->lost = 1;
  }
}

int RestoreDefaultPoolTextures() {
  std::vector<Texture*> lost;
  for (auto& entry : g_cache)
    if (!entry.second->managed && entry.second->lost) lost.push_back(entry.second);
  int result = 0;
  for (Texture* t : lost) {
    t->lost = 0;
    Texture* out = nullptr;
    if (t->sourcePath[0]) {
      // The copy is needed because CreateTexture clears sourcePath while LoadTextureFile still
      // needs the path.
      std::string path = t->sourcePath;
      result = LoadTextureFile(t->name, path.c_str(), t->format, &out);
    } else {
      // Size, format and kind come back, but no pixels are filled in here.
      result = CreateTexture(t->name, t->width, t->height, t->format, &out, t->kind, t->mipLevels, t->cube);
    }
    if (result != 0) break;
  }
  // Emptied so that the next texture bound to a stage reaches the device again.
  for (DeviceTexture*& bound : g_bound) bound = nullptr;
  return result;
}

void BindTexture(int stage, Texture* texture) {
  if (stage < 0 || stage >= TEXTURE_STAGES) return;
  DeviceTexture* device = texture ? texture->deviceTexture : nullptr;
  // A skipped bind skips the bias too, so a changed lodBias takes effect only when the stage gets
  // a different device texture.
  if (device == g_bound[stage]) return;
  CurrentTextureDevice()->SetTexture(stage, device);
  g_bound[stage] = device;
  float bias = CfgBiasMip + (texture && g_textureBias ? texture->lodBias : 0.0f);
  CurrentTextureDevice()->SetLodBias(stage, bias);
}

void UnbindTexture(Texture* texture) {
  DeviceTexture* device = texture ? texture->deviceTexture : nullptr;
  // A null argument means all stages. A texture without a device texture must stop here, or its
  // null pointer would match the empty stages.
  if (texture && !device) return;
  for (int stage = 0; stage < TEXTURE_STAGES; ++stage) {
    if (texture && g_bound[stage] != device) continue;
    CurrentTextureDevice()->SetTexture(stage, nullptr);
    CurrentTextureDevice()->SetLodBias(stage, CfgBiasMip);
    g_bound[stage] = nullptr;
  }
}

int CachedTextureCount() { return static_cast<int>(g_cache.size()); }
