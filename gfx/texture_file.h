// The program's own ".raw" texture files and the 16-bit pixel formats they
// become.
//
// Colour file "<name>.raw": size x size pixels, rows from the top, 3 bytes
// per pixel (red, green, blue), no header; the size is found from the
// length, which must be exactly size x size x 3 for a size of 1, 2, 4 ...
// 4096. Alpha file "<name>ALPHA.raw" (blended alpha) or "<name>ATEST.raw"
// (alpha test): size x size bytes, one alpha per pixel in the same order.
// A texture named with the ALPHA or ATEST ending is loaded from its alpha
// file together with the colour file of the base name; when that is missing
// the alpha file alone gives the size and every pixel is white.
//
// Images in memory are 4 bytes per pixel: red, green, blue, alpha.
#pragma once
#include <cstdint>
#include <vector>

#include "gfx/colour.h"

constexpr int RAW_ALPHA_NONE = 0;
constexpr int RAW_ALPHA_TEST = 1;   // "ATEST": cut out where alpha < 128
constexpr int RAW_ALPHA_BLEND = 4;  // "ALPHA": blended
constexpr int RAW_MAX_SIZE = 4096;

// An image that ".raw" loads take in place of files while it is set (the
// special textures and the glyph atlas turn their own images into textures
// this way). Both zero when no image is supplied.
struct RawImage {
  int size;               // pixels per side, a power of two
  const uint8_t* pixels;  // size x size x 4 bytes, red, green, blue, alpha
};
extern RawImage RawImageOverride;

// The size whose colour file (bytesPerPixel 3) or alpha file (1) has this
// length, or -1 when no size of 1 .. 4096 fits exactly.
int RawSizeFromLength(long length, int bytesPerPixel);

// Loads a ".raw" texture into image (size x size x 4 bytes). The alpha mode
// comes from the path's ending (compared without case): "ATEST.raw" 1,
// "ALPHA.raw" 4, else it stays as given. With halveOnce the image is
// reduced once; then it is reduced while larger than maxSize (below 1 is
// taken as 1). average gets the integer mean of red, green and blue over all
// pixels read from files (0 with the override), flags 0. Returns 0, or -1
// when a file does not open or has a length that fits no size, or the alpha
// file does not match the colour file's size.
int LoadRawTexture(std::vector<uint8_t>* image, const char* path, int* size, int* alphaMode,
                   int maxSize, int halveOnce, Colour* average);

// Halves a size x size image in place into (size / 2) x (size / 2), rows
// from the start of the buffer; a size of 1 or less stays. Each pixel comes
// from its 2 x 2 block: alpha-weighted, the colours are weighted by alpha
// (plain means when all four alphas are 0) and the alpha is the mean; plain,
// the colours are the means and the alpha is 0.
void Reduce2x2(uint8_t* image, int size, int alphaWeighted);

// One pixel of the 8-bit image in a 16-bit format.
uint16_t ToR5G6B5(const uint8_t* rgba);
uint16_t ToA1R5G5B5(const uint8_t* rgba);
uint16_t ToA4R4G4B4(const uint8_t* rgba);

// Converts a width x height image into 16-bit rows pitch bytes apart, in
// the format of the alpha mode (0 R5G6B5, 1 A1R5G5B5, 4 A4R4G4B4).
void ConvertRawPixels(const uint8_t* image, int width, int height, int alphaMode, uint8_t* bits,
                      int pitch);
