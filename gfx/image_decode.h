// Decoding of the image files that are not ".raw" textures: JPEG (car and
// helmet skins), PNG, and uncompressed cube maps (dds_cube.h), into 8-bit
// red, green, blue, alpha pixels for the graphics device.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct DecodedImage {
  int width = 0;           // pixels
  int height = 0;          // pixels
  int faces = 0;           // 1 for a plain image, 6 for a cube map
  bool hasAlpha = false;   // the file carries alpha (else alpha is 255)
  std::vector<uint8_t> pixels;  // faces x height x width x 4 bytes, rows from the top
};

// Decodes a JPEG file held in memory. Returns 1, or 0 when it is not a
// decodable JPEG.
int DecodeJpeg(const uint8_t* data, size_t size, DecodedImage* out);

// Decodes a PNG file held in memory. Returns 1, or 0 when it is not a
// decodable PNG.
int DecodePng(const uint8_t* data, size_t size, DecodedImage* out);

// Decodes a JPEG or PNG file, told apart by its first bytes. Returns 1 or 0.
int DecodeImage(const uint8_t* data, size_t size, DecodedImage* out);
