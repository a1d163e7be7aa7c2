/*
 * Holds the one device pointer the texture cache works through, which falls back to the in-memory
 * instance on null.
 */
#include "gfx/engine/texture_device.h"

#include "gfx/engine/texture_device_memory.h"

namespace {
MemoryTextureDevice g_memoryDevice;
TextureDevice* g_device = &g_memoryDevice;
}  // namespace

TextureDevice* CurrentTextureDevice() { return g_device; }

void SetTextureDevice(TextureDevice* device) { g_device = device ? device : &g_memoryDevice; }
