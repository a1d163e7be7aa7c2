// Pixel checks on the engine's device: the back buffer read back as bytes,
// and a picture saved under the build folder (pictures/<name>.png) for a
// person to look at.
#pragma once
#include <cstdint>
#include <filesystem>
#include <vector>

// Draws what the batches hold, then reads the back buffer: red, green and
// blue bytes per pixel, rows from the top, width x height pixels (zeros
// where the buffer cannot be locked, with a test failure).
std::vector<uint8_t> ReadBackBufferRgb(int width, int height);

// Writes the pixels as buildFolder/pictures/<name>.png, making the folder;
// the name carries no extension of its own (one that ends in ".png" is a
// test failure and is written as given, not doubled). A failed write is a
// test failure.
void SavePicturePng(const std::filesystem::path& buildFolder, const char* name, int width, int height,
                    const std::vector<uint8_t>& rgb);

// The pixels that are not pure black, and their bounding box in screen
// units (-1 the left or top edge, 1 the right or bottom edge); with none
// lit the box stays empty (left 2, right -2, top 2, bottom -2).
struct LitExtent {
  int lit = 0;
  float left = 2, right = -2, top = 2, bottom = -2;
};
LitExtent FindLitExtent(const std::vector<uint8_t>& rgb, int width, int height);
