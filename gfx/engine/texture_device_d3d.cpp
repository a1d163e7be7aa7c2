/*
 * Carries out the texture cache's requests on EngineDevice. Handles wrap a Direct3D texture, and
 * Unwrap gets it back for the methods that need it. CreateFromImage is the longest path: it makes
 * a managed texture through CreateTexture, then for each level locks, writes the converted pixels,
 * unlocks and halves the image for the next one. LOD bias and alpha test go to the state cache,
 * while textures are set on the device directly. Creating a texture or setting one on a stage does
 * nothing while EngineDevice is null.
 */
#include "gfx/engine/texture_device_d3d.h"

#include <bit>
#include <cstring>

#include "gfx/engine/engine_device.h"
#include "gfx/engine/render_state_cache.h"
#include "gfx/texture_file.h"

D3DTextureDevice EngineTextureDevice;

namespace {

// The checked cast gives null for a null handle and for one made by another device, so callers
// test the result instead of the handle.
IDirect3DTexture8* Unwrap(DeviceTexture* texture) {
  auto* d = dynamic_cast<D3DDeviceTexture*>(texture);
  return d ? d->texture : nullptr;
}

// Levels of a full chain down to 1 x 1.
int FullChain(int width, int height) {
  // Each side halves, rounding down, and stays at 1 once there: 8 x 2 goes to 4 x 1, 2 x 1 and 1 x
  // 1, which makes 4 levels.
  int levels = 1;
  while (width > 1 || height > 1) {
    width = width > 1 ? width / 2 : 1;
    height = height > 1 ? height / 2 : 1;
    ++levels;
  }
  return levels;
}

// Writes one RGBA image (rows from the top) into a locked level.
void WritePixels(const uint8_t* rgba, int width, int height, D3DFORMAT format, uint8_t* bits, int pitch) {
  for (int y = 0; y < height; ++y) {
    // Rows are found by the device's pitch, since a locked row may be longer than its pixels.
    uint8_t* row = bits + static_cast<size_t>(y) * static_cast<size_t>(pitch);
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = rgba + (static_cast<size_t>(y) * width + x) * 4;
      switch (format) {
        case D3DFMT_R5G6B5: {
          uint16_t v = ToR5G6B5(p);
          std::memcpy(row + 2 * x, &v, 2);
          break;
        }
        case D3DFMT_A1R5G5B5: {
          uint16_t v = ToA1R5G5B5(p);
          std::memcpy(row + 2 * x, &v, 2);
          break;
        }
        case D3DFMT_A4R4G4B4: {
          uint16_t v = ToA4R4G4B4(p);
          std::memcpy(row + 2 * x, &v, 2);
          break;
        }
        default: {  // 32-bit: blue, green, red, alpha in memory
          uint8_t* q = row + 4 * x;
          q[0] = p[2];
          q[1] = p[1];
          q[2] = p[0];
          // A format without alpha still has the fourth byte; it is filled with 255.
          q[3] = format == D3DFMT_X8R8G8B8 ? 255 : p[3];
          break;
        }
      }
    }
  }
}

// Halves an RGBA image with a 2 x 2 box filter.
std::vector<uint8_t> HalveImage(const std::vector<uint8_t>& rgba, int width, int height, int* outW, int* outH) {
  // Odd sizes round down, so a width of 5 gives 2 pixels made from columns 0 to 3, and column 4
  // does not count.
  int w = width > 1 ? width / 2 : 1;
  int h = height > 1 ? height / 2 : 1;
  std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 4; ++c) {
        int sum = 0;
        for (int dy = 0; dy < 2; ++dy)
          for (int dx = 0; dx < 2; ++dx) {
            // Clamping matters when a side is already 1: the second sample would lie outside the
            // image, so the only column or row is read twice and the average still divides by 4.
            int sx = x * 2 + dx < width ? x * 2 + dx : width - 1;
            int sy = y * 2 + dy < height ? y * 2 + dy : height - 1;
            sum += rgba[(static_cast<size_t>(sy) * width + sx) * 4 + c];
          }
        // Four bytes sum to at most 1020, so the quotient fits a byte; the fraction is dropped.
        out[(static_cast<size_t>(y) * w + x) * 4 + c] = static_cast<uint8_t>(sum / 4);
      }
  *outW = w;
  *outH = h;
  return out;
}

}  // namespace

DeviceTexture* D3DTextureDevice::CreateTexture(int width, int height, int levels, uint32_t usage,
                                               D3DFORMAT format, int managed, int) {
  // The device has no cube textures: a cube map becomes a 2D texture of one
  // face.
  if (EngineDevice == nullptr || width <= 0 || height <= 0) return nullptr;
  IDirect3DTexture8* texture = nullptr;
  // Direct3D takes a level count of 0 as a request for the complete chain, which is what a
  // negative count means here.
  UINT count = levels < 0 ? 0 : static_cast<UINT>(levels);
  if (EngineDevice->CreateTexture(static_cast<UINT>(width), static_cast<UINT>(height), count, usage, format,
                                  managed ? D3DPOOL_MANAGED : D3DPOOL_DEFAULT, &texture) != D3D_OK ||
      texture == nullptr)
    return nullptr;
  return new D3DDeviceTexture(texture);
}

int D3DTextureDevice::LevelCount(DeviceTexture* texture) {
  IDirect3DTexture8* t = Unwrap(texture);
  return t ? static_cast<int>(t->GetLevelCount()) : 0;
}

int D3DTextureDevice::LockLevel(DeviceTexture* texture, int level, uint8_t** bits, int* pitch) {
  IDirect3DTexture8* t = Unwrap(texture);
  // The level is checked against the texture's real count before locking; on a return of 0 neither
  // bits nor pitch has been written.
  if (!t || level < 0 || level >= static_cast<int>(t->GetLevelCount())) return 0;
  D3DLOCKED_RECT locked;
  if (t->LockRect(static_cast<UINT>(level), &locked, nullptr, 0) != D3D_OK) return 0;
  *bits = static_cast<uint8_t*>(locked.pBits);
  *pitch = locked.Pitch;
  return 1;
}

void D3DTextureDevice::UnlockLevel(DeviceTexture* texture, int level) {
  if (IDirect3DTexture8* t = Unwrap(texture)) t->UnlockRect(static_cast<UINT>(level));
}

DeviceTexture* D3DTextureDevice::CreateFromImage(const DecodedImage& image, D3DFORMAT format) {
  if (image.width <= 0 || image.height <= 0 || image.faces <= 0) return nullptr;
  // The format is settled before creation because WritePixels needs the same one to lay out the
  // bytes.
  if (format == D3DFMT_UNKNOWN) format = image.hasAlpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
  int levels = FullChain(image.width, image.height);
  DeviceTexture* made = CreateTexture(image.width, image.height, levels, 0, format, 1, image.faces == 6);
  if (!made) return nullptr;
  // Face 0 and its mip chain.
  std::vector<uint8_t> level(image.pixels.begin(),
                             image.pixels.begin() + static_cast<long>(image.width) * image.height * 4);
  int w = image.width, h = image.height;
  // The loop follows the count the device reports, not the one requested, so it locks only levels
  // that exist.
  int count = LevelCount(made);
  for (int i = 0; i < count; ++i) {
    uint8_t* bits = nullptr;
    int pitch = 0;
    // A level that cannot be locked abandons the whole texture; it is released here because the
    // caller gets only null.
    if (!LockLevel(made, i, &bits, &pitch)) {
      Release(made);
      return nullptr;
    }
    WritePixels(level.data(), w, h, format, bits, pitch);
    UnlockLevel(made, i);
    // HalveImage takes the sizes by value and builds a new vector, so passing w and h as outputs
    // and assigning over its own input is fine. The last level needs no successor.
    if (i + 1 < count) level = HalveImage(level, w, h, &w, &h);
  }
  return made;
}

D3DFORMAT D3DTextureDevice::FormatOf(DeviceTexture* texture) {
  IDirect3DTexture8* t = Unwrap(texture);
  return t ? t->Format() : D3DFMT_UNKNOWN;
}

void D3DTextureDevice::Release(DeviceTexture* texture) {
  auto* d = dynamic_cast<D3DDeviceTexture*>(texture);
  // A handle of another class holds no Direct3D texture, so deleting the object is enough;
  // deleting null does nothing.
  if (!d) {
    delete texture;
    return;
  }
  // The cache unbinds a texture from every stage before it releases it.
  if (d->texture) d->texture->Release();
  delete d;
}

void D3DTextureDevice::SetTexture(int stage, DeviceTexture* texture) {
  if (EngineDevice == nullptr || stage < 0 || stage >= 8) return;
  EngineDevice->SetTexture(static_cast<DWORD>(stage), Unwrap(texture));
}

void D3DTextureDevice::SetLodBias(int stage, float bias) {
  if (stage < 0 || stage >= 8) return;
  // The state takes a DWORD that carries the bits of the float, so a bias of 1.0 is passed as
  // 0x3F800000 and not as the integer 1.
  SetTextureStageStateCached(stage, D3DTSS_MIPMAPLODBIAS, std::bit_cast<DWORD>(bias));
}

void D3DTextureDevice::SetAlphaTest(int enable, int reference) {
  SetRenderStateCached(D3DRS_ALPHATESTENABLE, enable ? 1 : 0);
  // The reference has no effect while the test is off, so it is left as it was.
  if (enable) SetRenderStateCached(D3DRS_ALPHAREF, static_cast<DWORD>(reference));
}

IDirect3DTexture8* DeviceTextureOf(const Texture* texture) {
  return texture ? Unwrap(texture->deviceTexture) : nullptr;
}
