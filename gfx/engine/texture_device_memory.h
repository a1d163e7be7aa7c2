// A TextureDevice that keeps textures in memory and records what the cache
// asked of it: the stand-in until the device layer installs its own, and the
// device the tests read back.
#pragma once
#include <vector>

#include "gfx/engine/texture_device.h"

class MemoryDeviceTexture : public DeviceTexture {
 public:
  int width = 0, height = 0;  // level 0, pixels
  int cube = 0;
  uint32_t usage = 0;
  int managed = 0;
  D3DFORMAT format = D3DFMT_UNKNOWN;
  int faces = 1;
  // Per level, the bytes of every face, rows pitch apart (2 bytes per pixel
  // for 16-bit formats, else 4 bytes red, green, blue, alpha).
  std::vector<std::vector<uint8_t>> levels;
  std::vector<int> pitches;

  // The bytes-per-pixel of the format.
  int PixelBytes() const;
  // One pixel of a level (face 0) as a 16-bit value, for 16-bit formats.
  uint16_t Pixel16(int level, int x, int y) const;
};

class MemoryTextureDevice : public TextureDevice {
 public:
  DeviceTexture* CreateTexture(int width, int height, int levels, uint32_t usage, D3DFORMAT format,
                               int managed, int cube) override;
  int LevelCount(DeviceTexture* texture) override;
  int LockLevel(DeviceTexture* texture, int level, uint8_t** bits, int* pitch) override;
  void UnlockLevel(DeviceTexture* texture, int level) override;
  DeviceTexture* CreateFromImage(const DecodedImage& image, D3DFORMAT format) override;
  D3DFORMAT FormatOf(DeviceTexture* texture) override;
  void Release(DeviceTexture* texture) override;
  void SetTexture(int stage, DeviceTexture* texture) override;
  void SetLodBias(int stage, float bias) override;
  void SetAlphaTest(int enable, int reference) override;

  // What the cache asked for, for tests.
  int live = 0;                  // textures made and not yet released
  int failCreates = 0;           // the next this many creations fail
  int failLockLevel = -1;        // a level that cannot be locked (-1: none)
  struct StageCall {
    int stage;
    DeviceTexture* texture;
  };
  std::vector<StageCall> setTextureCalls;
  struct BiasCall {
    int stage;
    float bias;
  };
  std::vector<BiasCall> lodBiasCalls;
  int alphaTestEnabled = 0;
  int alphaReference = 0;
};
