// A reader of uncompressed cube maps in ".dds" files (the environment maps).
//
// Layout, little-endian: "DDS ", a 124-byte header (size 124, flags,
// height, width, pitch, depth, mip level count, 11 reserved words, the
// 32-byte pixel format: size 32, flags, four-character code, bits per pixel,
// red, green, blue and alpha masks; then the caps words, the second of which
// marks a cube map with all six faces), then for each face in the order
// +x, -x, +y, -y, +z, -z its mip chain, level 0 first, rows from the top.
// Only uncompressed 24- and 32-bit pixels described by masks are read.
#pragma once
#include <cstddef>
#include <cstdint>

#include "gfx/image_decode.h"

// Decodes the six faces at level 0 into out (faces 6, square). Returns 1,
// or 0 when the data is not an uncompressed six-face cube map or is cut
// short.
int DecodeDdsCube(const uint8_t* data, size_t size, DecodedImage* out);
