/*
 * Stands in for a graphics device by keeping level bytes in vectors and logging the calls made to
 * it. Both creation methods size their storage with AllocateLevels and raise the live count, which
 * Release lowers again. Stage, bias and alpha calls are only recorded. Setting failCreates or
 * failLockLevel makes the matching calls fail on purpose.
 */
#include "gfx/engine/texture_device_memory.h"

#include "gfx/texture_file.h"

namespace {

// The cast is unchecked, so a handle must come from this device; that is one reason the cache has
// to be empty when devices are swapped.
MemoryDeviceTexture* Cast(DeviceTexture* texture) { return static_cast<MemoryDeviceTexture*>(texture); }

int FullChain(int width, int height) {
  int levels = 1;
  while (width > 1 || height > 1) {
    width = width > 1 ? width / 2 : 1;
    height = height > 1 ? height / 2 : 1;
    ++levels;
  }
  return levels;
}

// Rows have no padding and the faces of a level lie one after another. A 4 x 4 cube level at 2
// bytes per pixel has a pitch of 8 and 8 * 4 * 6 = 192 bytes, all starting at zero.
void AllocateLevels(MemoryDeviceTexture* t, int levels) {
  int w = t->width, h = t->height;
  for (int level = 0; level < levels; ++level) {
    int pitch = w * t->PixelBytes();
    t->pitches.push_back(pitch);
    t->levels.emplace_back(static_cast<size_t>(pitch) * h * t->faces, 0);
    w = w > 1 ? w / 2 : 1;
    h = h > 1 ? h / 2 : 1;
  }
}

}  // namespace

int MemoryDeviceTexture::PixelBytes() const {
  // Every format other than these two counts as 16-bit.
  return format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8 ? 4 : 2;
}

uint16_t MemoryDeviceTexture::Pixel16(int level, int x, int y) const {
  // The low byte comes first: bytes 0x00, 0xF8 read back as 0xF800.
  const uint8_t* p = levels[level].data() + static_cast<size_t>(y) * pitches[level] + x * 2;
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}

DeviceTexture* MemoryTextureDevice::CreateTexture(int width, int height, int levels, uint32_t usage,
                                                  D3DFORMAT format, int managed, int cube) {
  // Each refused creation uses up one of the planned failures, and CreateFromImage draws on the
  // same counter.
  if (failCreates > 0) {
    --failCreates;
    return nullptr;
  }
  if (width <= 0 || height <= 0) return nullptr;
  auto* t = new MemoryDeviceTexture;
  t->width = width;
  // Cube faces are square, so the height argument is ignored for them.
  t->height = cube ? width : height;
  t->cube = cube;
  t->usage = usage;
  t->managed = managed;
  t->format = format;
  t->faces = cube ? 6 : 1;
  AllocateLevels(t, levels <= 0 ? FullChain(t->width, t->height) : levels);
  ++live;
  return t;
}

int MemoryTextureDevice::LevelCount(DeviceTexture* texture) {
  return static_cast<int>(Cast(texture)->levels.size());
}

int MemoryTextureDevice::LockLevel(DeviceTexture* texture, int level, uint8_t** bits, int* pitch) {
  MemoryDeviceTexture* t = Cast(texture);
  // The default failLockLevel of -1 blocks nothing, as negative levels are refused anyway.
  if (level < 0 || level >= static_cast<int>(t->levels.size()) || level == failLockLevel) return 0;
  *bits = t->levels[level].data();
  *pitch = t->pitches[level];
  return 1;
}

// LockLevel hands out the stored bytes themselves, so writes are already in place and nothing has
// to be copied back.
void MemoryTextureDevice::UnlockLevel(DeviceTexture*, int) {}

DeviceTexture* MemoryTextureDevice::CreateFromImage(const DecodedImage& image, D3DFORMAT format) {
  if (failCreates > 0) {
    --failCreates;
    return nullptr;
  }
  if (format == D3DFMT_UNKNOWN) format = image.hasAlpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
  auto* t = new MemoryDeviceTexture;
  t->width = image.width;
  t->height = image.height;
  t->cube = image.faces == 6;
  t->managed = 1;
  t->format = format;
  t->faces = image.faces;
  AllocateLevels(t, 1);
  size_t facePixels = static_cast<size_t>(image.width) * image.height;
  // One running index covers all faces because neither rows nor faces have gaps between them.
  for (size_t i = 0; i < facePixels * image.faces; ++i) {
    const uint8_t* p = &image.pixels[i * 4];
    uint8_t* out = &t->levels[0][i * t->PixelBytes()];
    if (t->PixelBytes() == 4) {
      for (int k = 0; k < 4; ++k) out[k] = p[k];
      continue;
    }
    uint16_t v = format == D3DFMT_A1R5G5B5 ? ToA1R5G5B5(p) : format == D3DFMT_A4R4G4B4 ? ToA4R4G4B4(p) : ToR5G6B5(p);
    // Low byte first, the order Pixel16 reads.
    out[0] = static_cast<uint8_t>(v & 0xFF);
    out[1] = static_cast<uint8_t>(v >> 8);
  }
  ++live;
  return t;
}

D3DFORMAT MemoryTextureDevice::FormatOf(DeviceTexture* texture) { return Cast(texture)->format; }

void MemoryTextureDevice::Release(DeviceTexture* texture) {
  // Null leaves before the count drops, so live stays equal to the textures still held.
  if (!texture) return;
  delete texture;
  --live;
}

void MemoryTextureDevice::SetTexture(int stage, DeviceTexture* texture) {
  setTextureCalls.push_back({stage, texture});
}

void MemoryTextureDevice::SetLodBias(int stage, float bias) { lodBiasCalls.push_back({stage, bias}); }

void MemoryTextureDevice::SetAlphaTest(int enable, int reference) {
  alphaTestEnabled = enable;
  if (enable) alphaReference = reference;
}
