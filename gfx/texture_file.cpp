/*
 * Loads headerless square images into 4-byte pixels, shrinks them and packs them into 16-bit
 * formats. LoadRawTexture takes its pixels from RawImageOverride or from a colour and an alpha
 * file, then calls Reduce2x2 until the size fits. The alpha mode it settles on also decides
 * whether the halving is weighted, and is what ConvertRawPixels needs to choose a format.
 */
#include "gfx/texture_file.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

#include "platform/files.h"

RawImage RawImageOverride = {0, nullptr};

namespace {

// Leaves the file at its start, ready for reading. A failed seek gives -1, which fits no size.
long FileLength(FILE* f) {
  if (std::fseek(f, 0, SEEK_END) != 0) return -1;
  long length = std::ftell(f);
  std::fseek(f, 0, SEEK_SET);
  return length;
}

bool EndsWith(const char* path, const char* ending) {
  size_t n = std::strlen(path), m = std::strlen(ending);
  // The strict comparison demands at least one character before the ending, so a base name is
  // left.
  return n > m && strcasecmp(path + n - m, ending) == 0;
}

// Closes the file on every early return of the loader.
struct FileCloser {
  FILE* f = nullptr;
  ~FileCloser() {
    if (f) std::fclose(f);
  }
};

}  // namespace

int RawSizeFromLength(long length, int bytesPerPixel) {
  // For example, 49152 bytes at 3 per pixel give 128, as 128 x 128 x 3 = 49152; one byte more or
  // less gives -1.
  for (long size = 1; size <= RAW_MAX_SIZE; size *= 2)
    if (size * size * bytesPerPixel == length) return static_cast<int>(size);
  return -1;
}

int LoadRawTexture(std::vector<uint8_t>* image, const char* path, int* size, int* alphaMode,
                   int maxSize, int halveOnce, Colour* average) {
  if (EndsWith(path, "ATEST.raw")) *alphaMode = RAW_ALPHA_TEST;
  else if (EndsWith(path, "ALPHA.raw")) *alphaMode = RAW_ALPHA_BLEND;
  if (maxSize < 1) maxSize = 1;

  int n = 0;
  // With an override the path only serves to choose the alpha mode, and average is left untouched.
  // The size limits below still apply.
  if (RawImageOverride.size > 0 && RawImageOverride.pixels) {
    n = RawImageOverride.size;
    image->assign(RawImageOverride.pixels, RawImageOverride.pixels + static_cast<size_t>(n) * n * 4);
  } else {
    FileCloser colourFile, alphaFile;
    if (*alphaMode != RAW_ALPHA_NONE) {
      alphaFile.f = OpenFile(path, "rb");
      if (!alphaFile.f) return -1;
      // Both endings are 9 characters long, so "leafATEST.raw" becomes "leaf.raw".
      std::string colourPath(path, std::strlen(path) - 9);
      colourPath += ".raw";
      colourFile.f = OpenFile(colourPath.c_str(), "rb");
    } else {
      colourFile.f = OpenFile(path, "rb");
      if (!colourFile.f) return -1;
    }
    if (colourFile.f) {
      n = RawSizeFromLength(FileLength(colourFile.f), 3);
      if (n < 0) return -1;
      if (alphaFile.f && FileLength(alphaFile.f) != static_cast<long>(n) * n) return -1;
    } else {
      n = RawSizeFromLength(FileLength(alphaFile.f), 1);
      if (n < 0) return -1;
    }
    size_t count = static_cast<size_t>(n) * n;
    image->assign(count * 4, 0);
    // These defaults stand in for an absent file: white without a colour file, alpha 0 without an
    // alpha file.
    std::vector<uint8_t> colours(count * 3, 255);
    std::vector<uint8_t> alphas(count, 0);
    if (colourFile.f && std::fread(colours.data(), 1, colours.size(), colourFile.f) != colours.size())
      return -1;
    if (alphaFile.f && std::fread(alphas.data(), 1, alphas.size(), alphaFile.f) != alphas.size())
      return -1;
    uint64_t sum[3] = {0, 0, 0};
    for (size_t i = 0; i < count; ++i) {
      uint8_t* p = &(*image)[i * 4];
      for (int k = 0; k < 3; ++k) {
        p[k] = colours[i * 3 + k];
        sum[k] += p[k];
      }
      p[3] = alphas[i];
    }
    // Taken before any halving, so it describes the full-size image.
    average->r = static_cast<uint8_t>(sum[0] / count);
    average->g = static_cast<uint8_t>(sum[1] / count);
    average->b = static_cast<uint8_t>(sum[2] / count);
    average->flags = 0;
  }

  int weighted = *alphaMode != RAW_ALPHA_NONE;
  // This halving comes on top of the limit only when needed: 512 with a limit of 256 ends at 256
  // either way, but 256 with that limit ends at 128.
  if (halveOnce && n > 1) {
    Reduce2x2(image->data(), n, weighted);
    n /= 2;
  }
  while (n > maxSize) {
    Reduce2x2(image->data(), n, weighted);
    n /= 2;
  }
  // Each halving packs its rows at the front of the buffer, so cutting the tail leaves just the
  // final image.
  image->resize(static_cast<size_t>(n) * n * 4);
  *size = n;
  return 0;
}

void Reduce2x2(uint8_t* image, int size, int alphaWeighted) {
  if (size <= 1) return;
  int half = size / 2;
  for (int y = 0; y < half; ++y) {
    for (int x = 0; x < half; ++x) {
      const uint8_t* block[4] = {
          image + ((2 * y) * size + 2 * x) * 4, image + ((2 * y) * size + 2 * x + 1) * 4,
          image + ((2 * y + 1) * size + 2 * x) * 4, image + ((2 * y + 1) * size + 2 * x + 1) * 4};
      unsigned s = 0;
      for (const uint8_t* p : block) s += p[3];
      uint8_t out[4];
      for (int k = 0; k < 3; ++k) {
        unsigned plain = 0, weighted = 0;
        for (const uint8_t* p : block) {
          plain += p[k];
          weighted += static_cast<unsigned>(p[k]) * p[3];
        }
        // Weighting keeps the colour of transparent pixels from bleeding into edges. One opaque
        // pixel of red 255 among three transparent black ones stays 255, where the plain mean
        // gives 63; the alpha becomes 63.
        out[k] = static_cast<uint8_t>(alphaWeighted && s > 0 ? weighted / s : plain / 4);
      }
      out[3] = static_cast<uint8_t>(alphaWeighted ? s / 4 : 0);
      // The output pixel lies at or before every pixel of its block, and
      // blocks are read in the order their outputs are written, so no
      // unread input is overwritten.
      std::memcpy(image + (y * half + x) * 4, out, 4);
    }
  }
}

uint16_t ToR5G6B5(const uint8_t* p) {
  return static_cast<uint16_t>(((p[0] >> 3) << 11) | ((p[1] >> 2) << 5) | (p[2] >> 3));
}

uint16_t ToA1R5G5B5(const uint8_t* p) {
  // The top bit alone makes the alpha: 128 gives 1 and 127 gives 0.
  return static_cast<uint16_t>(((p[3] >> 7) << 15) | ((p[0] >> 3) << 10) | ((p[1] >> 3) << 5) |
                               (p[2] >> 3));
}

uint16_t ToA4R4G4B4(const uint8_t* p) {
  return static_cast<uint16_t>(((p[3] >> 4) << 12) | ((p[0] >> 4) << 8) | ((p[1] >> 4) << 4) |
                               (p[2] >> 4));
}

void ConvertRawPixels(const uint8_t* image, int width, int height, int alphaMode, uint8_t* bits,
                      int pitch) {
  uint16_t (*convert)(const uint8_t*) = alphaMode == RAW_ALPHA_TEST    ? ToA1R5G5B5
                                        : alphaMode == RAW_ALPHA_BLEND ? ToA4R4G4B4
                                                                       : ToR5G6B5;
  for (int y = 0; y < height; ++y) {
    // Rows are placed by pitch, which may exceed width x 2; any padding bytes are left unwritten.
    uint8_t* row = bits + static_cast<ptrdiff_t>(y) * pitch;
    for (int x = 0; x < width; ++x) {
      uint16_t v = convert(image + (static_cast<size_t>(y) * width + x) * 4);
      // Storing the low byte first fixes the layout whatever the host's byte order, and needs no
      // 16-bit alignment.
      row[2 * x] = static_cast<uint8_t>(v & 0xFF);
      row[2 * x + 1] = static_cast<uint8_t>(v >> 8);
    }
  }
}
