// The texture cache's device on the engine's graphics device: textures are
// device textures of EngineDevice, stage bindings and the alpha test go
// through the deferred state cache.
//
// Installed when the engine makes its device and taken out when it frees it;
// while no device exists every creation fails.
#pragma once
#include "gfx/engine/texture.h"
#include "gfx/engine/texture_device.h"
#include "platform/d3d_device.h"

class D3DDeviceTexture : public DeviceTexture {
 public:
  explicit D3DDeviceTexture(IDirect3DTexture8* t) : texture(t) {}
  IDirect3DTexture8* texture;  // one reference, released by Release
};

class D3DTextureDevice : public TextureDevice {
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
};

// The one instance the engine installs.
extern D3DTextureDevice EngineTextureDevice;

// The device texture behind a cached texture, or null (none made, the null
// texture, or a texture of another device).
IDirect3DTexture8* DeviceTextureOf(const Texture* texture);
