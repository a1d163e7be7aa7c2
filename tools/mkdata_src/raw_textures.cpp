// The ".raw" textures of the picture folder: "data\pic\AD9.raw", a 64 x 64
// advertising board (a blue panel with a white border and a yellow stripe),
// and "data\pic\DUSTALPHA.raw", the 64 x 64 alpha of a soft round dust puff
// with no colour file (so the puff is white).
#include <cmath>
#include <string>

#include "sample_data.h"

namespace {

bool WriteRawTextures(const std::string& root) {
  const int n = 64;
  std::string board;
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      bool border = x < 3 || y < 3 || x >= n - 3 || y >= n - 3;
      bool stripe = y >= 28 && y < 36;
      unsigned char r = 20, g = 60, b = 170;
      if (stripe) r = 250, g = 210, b = 40;
      if (border) r = g = b = 240;
      board += static_cast<char>(r);
      board += static_cast<char>(g);
      board += static_cast<char>(b);
    }
  }
  std::string puff;
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      double dx = (x + 0.5 - n / 2.0) / (n / 2.0), dy = (y + 0.5 - n / 2.0) / (n / 2.0);
      double d = std::sqrt(dx * dx + dy * dy);
      double a = d >= 1.0 ? 0.0 : (1.0 - d) * (1.0 - d);
      puff += static_cast<char>(static_cast<unsigned char>(a * 200.0));
    }
  }
  return WriteSampleFile(root, "data/pic/AD9.raw", board) &&
         WriteSampleFile(root, "data/pic/DUSTALPHA.raw", puff);
}

SampleDataWriter rawTextures("pic/raw_textures", WriteRawTextures);

}  // namespace
