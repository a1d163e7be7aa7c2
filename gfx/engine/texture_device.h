// The seam between the texture cache and the graphics device: everything the
// cache asks of the device goes through the one TextureDevice in use.
//
// The cache never holds a device object directly: it holds DeviceTexture
// handles that the TextureDevice makes and releases. Until the device layer
// installs its own TextureDevice, the in-memory one of
// texture_device_memory.h is in use, so the cache works without a window
// (and tests read back what reached the "device").
#pragma once
#include <cstdint>

#include "base/config.h"
#include "gfx/engine/display_setup.h"
#include "gfx/engine/draw_batch.h"
#include "gfx/flat_mesh_vertex.h"
#include "platform/d3d_types.h"
#include "gfx/image_decode.h"

// A texture or cube texture on the device.
class DeviceTexture {
 public:
  virtual ~DeviceTexture() = default;
};

class TextureDevice {
 public:
  virtual ~TextureDevice() = default;

  // An empty texture (a cube texture of edge width when cube is set) with
  // the level count (-1 = the full chain), usage (D3DUSAGE_RENDERTARGET,
  // D3DUSAGE_DYNAMIC or 0) and format, in the managed pool when managed is 1,
  // else the default pool. Null on failure.
  virtual DeviceTexture* CreateTexture(int width, int height, int levels, uint32_t usage,
                                       D3DFORMAT format, int managed, int cube) = 0;

  // The number of mip levels the texture has.
  virtual int LevelCount(DeviceTexture* texture) = 0;

  // Locks a level for writing: its first row and the bytes from one row to
  // the next. Returns 1, or 0 when the level cannot be locked.
  virtual int LockLevel(DeviceTexture* texture, int level, uint8_t** bits, int* pitch) = 0;
  virtual void UnlockLevel(DeviceTexture* texture, int level) = 0;

  // A managed texture (a cube texture when the image has six faces) made
  // from a decoded image file, in the requested format (the image's own
  // format for D3DFMT_UNKNOWN) with the full mip chain. Null on failure.
  virtual DeviceTexture* CreateFromImage(const DecodedImage& image, D3DFORMAT format) = 0;

  // The format a texture made by CreateFromImage has.
  virtual D3DFORMAT FormatOf(DeviceTexture* texture) = 0;

  // Releases the texture completely (until nothing refers to it).
  virtual void Release(DeviceTexture* texture) = 0;

  // Sets a stage's texture (null for none).
  virtual void SetTexture(int stage, DeviceTexture* texture) = 0;

  // Requests D3DTSS_MIPMAPLODBIAS for a stage (through the state cache).
  virtual void SetLodBias(int stage, float bias) = 0;

  // D3DRS_ALPHATESTENABLE and, when enabled, D3DRS_ALPHAREF.
  virtual void SetAlphaTest(int enable, int reference) = 0;
};

// The device the cache uses; never null (the in-memory device by default).
TextureDevice* CurrentTextureDevice();

// Installs a device (null puts the in-memory device back). The cache must be
// empty when the device changes.
void SetTextureDevice(TextureDevice* device);
