/*
 * Checks a cube map held in memory and converts the largest level of its six faces to four bytes a
 * pixel: red, green, blue, alpha. The header and length checks all come before the first pixel is
 * read, so the copying loop needs no bounds tests. The image is built locally and moved to the
 * caller at the end, so refused data leaves the caller's image unchanged.
 */
#include "gfx/dds_cube.h"

#include <bit>
#include <cstring>

namespace {

constexpr uint32_t DDS_MAGIC = 0x20534444;   // "DDS "
constexpr uint32_t PF_ALPHAPIXELS = 0x1;
constexpr uint32_t PF_FOURCC = 0x4;
constexpr uint32_t PF_RGB = 0x40;
constexpr uint32_t CAPS2_CUBEMAP = 0x200;
constexpr uint32_t CAPS2_ALL_FACES = 0xFC00;
constexpr size_t HEADER_BYTES = 4 + 124;

// Built byte by byte, so the address needs no alignment and the host's byte order does not matter.
uint32_t Word(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// The 8-bit value of a channel under its mask (255 when the mask is empty
// and the channel is alpha, handled by the caller).
uint8_t Channel(uint32_t pixel, uint32_t mask) {
  if (mask == 0) return 0;
  // The mask is not 0 here; an empty one would give a shift of 32, which is undefined for a 32-bit
  // value.
  int shift = std::countr_zero(mask);
  uint32_t value = (pixel & mask) >> shift;
  uint32_t maximum = mask >> shift;
  // Stretches the field to 0..255: 16 in a 5-bit field gives 16 x 255 / 31 = 131. The product is
  // 64-bit because a wide mask would overflow 32 bits.
  return static_cast<uint8_t>(static_cast<uint64_t>(value) * 255 / maximum);
}

}  // namespace

int DecodeDdsCube(const uint8_t* data, size_t size, DecodedImage* out) {
  if (size < HEADER_BYTES || Word(data) != DDS_MAGIC) return 0;
  const uint8_t* h = data + 4;
  if (Word(h) != 124 || Word(h + 72) != 32) return 0;
  uint32_t height = Word(h + 8), width = Word(h + 12), levels = Word(h + 24);
  uint32_t pfFlags = Word(h + 76), bits = Word(h + 84);
  uint32_t masks[4] = {Word(h + 88), Word(h + 92), Word(h + 96), Word(h + 100)};
  uint32_t caps2 = Word(h + 108);
  if ((pfFlags & PF_FOURCC) || !(pfFlags & PF_RGB)) return 0;
  if (bits != 24 && bits != 32) return 0;
  if ((caps2 & (CAPS2_CUBEMAP | CAPS2_ALL_FACES)) != (CAPS2_CUBEMAP | CAPS2_ALL_FACES)) return 0;
  if (width == 0 || width != height || width > 4096) return 0;
  if (levels == 0) levels = 1;
  // 13 levels is the full chain of the largest edge allowed, 4096 down to 1.
  if (levels > 13) return 0;
  // Bytes of one face's mip chain.
  size_t bytesPerPixel = bits / 8, chain = 0;
  // The smaller levels are not decoded, but their size is needed to find the next face. Edge 4
  // with 3 levels at 4 bytes a pixel takes (16 + 4 + 1) x 4 = 84 bytes.
  for (uint32_t level = 0, edge = width; level < levels; ++level, edge = edge > 1 ? edge / 2 : 1)
    chain += static_cast<size_t>(edge) * edge * bytesPerPixel;
  // The subtraction cannot wrap, as size was checked against HEADER_BYTES at the start.
  if (size - HEADER_BYTES < chain * 6) return 0;
  bool alpha = (pfFlags & PF_ALPHAPIXELS) && masks[3] != 0;
  DecodedImage image;
  image.width = image.height = static_cast<int>(width);
  image.faces = 6;
  image.hasAlpha = alpha;
  size_t facePixels = static_cast<size_t>(width) * width;
  image.pixels.resize(facePixels * 6 * 4);
  for (int face = 0; face < 6; ++face) {
    const uint8_t* source = data + HEADER_BYTES + chain * face;
    uint8_t* target = image.pixels.data() + facePixels * 4 * face;
    for (size_t i = 0; i < facePixels; ++i) {
      const uint8_t* p = source + i * bytesPerPixel;
      // A 24-bit pixel has no fourth byte: reading it would take the next pixel's first byte, or
      // run past the data at the end.
      uint32_t pixel = p[0] | p[1] << 8 | p[2] << 16 | (bytesPerPixel == 4 ? static_cast<uint32_t>(p[3]) << 24 : 0);
      for (int k = 0; k < 3; ++k) target[i * 4 + k] = Channel(pixel, masks[k]);
      target[i * 4 + 3] = alpha ? Channel(pixel, masks[3]) : 255;
    }
  }
  *out = std::move(image);
  return 1;
}
