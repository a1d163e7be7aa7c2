// The textures of the cars and their effects:
// - "data\skins\red.jpg", "blue.jpg" and "silver.jpg": the skins of the
//   built-in colour sets, 128 x 128 pictures laid over the paint (light, so
//   that the paint colour shows through, with two stripes and a darker
//   band along the sills in the set's trim colour);
// - "data\pic\TYRE.raw": 128 x 128, eight bands of 16 rows across the tyre,
//   one per tyre type (band b for type b), each a tread pattern of its own
//   (grooved road treads, a block pattern for the knobbly type, plain
//   slicks), with the sidewall grey in the middle of band 0;
// - "data\pic\LAMP.raw": 32 x 32 lamp glass, a faceted lens;
// - "data\pic\GLOWALPHA.raw": the 64 x 64 alpha of a round lamp glow (no
//   colour file, so the glow is white and takes its colour from the lamp);
// - "data\pic\LEAF0ATEST.raw" .. "LEAF3ATEST.raw" with their colour files
//   "LEAF0.raw" .. "LEAF3.raw": 64 x 64 leaves cut out by the alpha test;
// - "data\pic\INTROPIC.raw": the 256 x 256 picture behind the intro screen.
#include <cmath>
#include <string>

#include "jpeg_writer.h"
#include "sample_data.h"

namespace {

struct Rgb {
  int r, g, b;
};

void Put(std::string* out, Rgb c) {
  auto clamp = [](int v) { return static_cast<char>(static_cast<unsigned char>(v < 0 ? 0 : v > 255 ? 255 : v)); };
  *out += clamp(c.r);
  *out += clamp(c.g);
  *out += clamp(c.b);
}

bool WriteSkins(const std::string& root) {
  struct Skin {
    const char* name;
    Rgb trim;
  };
  const Skin skins[] = {{"red", {60, 60, 64}}, {"blue", {230, 230, 234}}, {"silver", {60, 60, 64}}};
  const int n = 128;
  if (!MakeSampleFolder(root, "data/skins")) return false;
  for (const Skin& s : skins) {
    std::string rgb;
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        const bool stripe = (x >= 52 && x < 60) || (x >= 68 && x < 76);
        const bool sill = y >= 112;
        Rgb c = {236, 236, 236};
        if (stripe || sill) c = s.trim;
        Put(&rgb, c);
      }
    const std::string jpeg = EncodeJpeg(reinterpret_cast<const unsigned char*>(rgb.data()), n, n);
    if (jpeg.empty() || !WriteSampleFile(root, std::string("data/skins/") + s.name + ".jpg", jpeg)) return false;
  }
  return true;
}

// Row y of the tyre texture runs across the tyre (the profile's texture
// coordinate), column x around it.
Rgb TyreTexel(int x, int y) {
  const int band = y / 16, row = y % 16;
  int v = 150;
  switch (band) {
    case 0:  // road, four grooves; the middle rows carry the sidewall
      v = (row == 3 || row == 6 || row == 9 || row == 12) ? 70 : 160;
      if (row == 7 || row == 8) v = 185;
      break;
    case 1:  // road, two wide grooves and sipes
      v = (row >= 5 && row <= 6) || (row >= 10 && row <= 11) ? 70 : ((x + row) % 8 == 0 ? 110 : 160);
      break;
    case 2:  // hybrid: a centre rib and slanted grooves
      v = row == 8 || (x + 2 * row) % 16 < 2 ? 80 : 165;
      break;
    case 3:  // knobbly: blocks
      v = ((x / 6) + (row / 4)) % 2 ? 190 : 60;
      break;
    default:  // slicks, a little smoother each
      v = 150 + 8 * (band - 4) + ((x * 7 + row * 3) % 5) * 2;
  }
  return {v, v, v};
}

bool WriteTyreTexture(const std::string& root) {
  const int n = 128;
  std::string rgb;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) Put(&rgb, TyreTexel(x, y));
  return WriteSampleFile(root, "data/pic/TYRE.raw", rgb);
}

bool WriteLampTextures(const std::string& root) {
  std::string lamp;
  const int n = 32;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const bool facet = x % 8 == 0 || y % 8 == 0;
      const int v = facet ? 180 : 250 - ((x % 8) + (y % 8)) * 3;
      Put(&lamp, {v, v, v});
    }
  std::string glow;
  const int g = 64;
  for (int y = 0; y < g; ++y)
    for (int x = 0; x < g; ++x) {
      const double dx = (x + 0.5 - g / 2.0) / (g / 2.0), dy = (y + 0.5 - g / 2.0) / (g / 2.0);
      const double d = std::sqrt(dx * dx + dy * dy);
      const double a = d >= 1.0 ? 0.0 : (1.0 - d) * (1.0 - d) * (1.0 - d);
      glow += static_cast<char>(static_cast<unsigned char>(a * 255.0));
    }
  return WriteSampleFile(root, "data/pic/LAMP.raw", lamp) && WriteSampleFile(root, "data/pic/GLOWALPHA.raw", glow);
}

bool WriteLeaves(const std::string& root) {
  const int n = 64;
  const Rgb greens[4] = {{60, 120, 40}, {80, 140, 50}, {100, 120, 40}, {50, 100, 45}};
  for (int k = 0; k < 4; ++k) {
    std::string colour, alpha;
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        // A cluster of round leaves, each a little apart from the next.
        bool in = false;
        for (int leaf = 0; leaf < 5; ++leaf) {
          const double cx = 16 + ((leaf * 23 + k * 7) % 32), cy = 12 + ((leaf * 17 + k * 11) % 40);
          const double dx = x - cx, dy = (y - cy) * 1.6;
          if (dx * dx + dy * dy < 140.0) in = true;
        }
        const int shade = (x * 3 + y * 5 + k * 13) % 30;
        Put(&colour, {greens[k].r + shade, greens[k].g + shade, greens[k].b + shade / 2});
        alpha += static_cast<char>(in ? 255 : 0);
      }
    const std::string base = "data/pic/LEAF" + std::to_string(k);
    if (!WriteSampleFile(root, base + ".raw", colour) || !WriteSampleFile(root, base + "ATEST.raw", alpha))
      return false;
  }
  return true;
}

// The program's name in 5 x 7 block letters, for the title band.
constexpr const char* kTitleGlyphs[8][7] = {
    {"1111.", "1...1", "1...1", "1...1", "1...1", "1...1", "1111."},  // D
    {"1111.", "1...1", "1...1", "1111.", "1.1..", "1..1.", "1...1"},  // R
    {".111.", "1...1", "1...1", "1...1", "1...1", "1...1", ".111."},  // O
    {"1...1", "1...1", "1...1", "1...1", "1...1", ".1.1.", "..1.."},  // V
    {"11111", "1....", "1....", "1111.", "1....", "1....", "11111"},  // E
    {"1...1", "11..1", "1.1.1", "1..11", "1...1", "1...1", "1...1"},  // N
    {"11111", "..1..", "..1..", "..1..", "..1..", "..1..", "..1.."},  // T
    {".111.", "1...1", "1...1", "11111", "1...1", "1...1", "1...1"},  // A
};

// True where the title lettering covers pixel (x, y) of the upper third.
bool TitleLetterAt(int x, int y) {
  const int cell = 5, left = 12, top = 26;  // 8 letters of 5 cells and a gap: 232 pixels wide
  const int gx = (x - left) / cell, gy = (y - top) / cell;
  if (x < left || y < top || gy >= 7) return false;
  const int letter = gx / 6, column = gx % 6;
  if (letter >= 8 || column == 5) return false;
  return kTitleGlyphs[letter][gy][column] == '1';
}

bool WriteIntroPicture(const std::string& root) {
  const int n = 256;
  std::string rgb;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // The upper third is the title band: the name in white with a dark
      // edge over an evening sky. Below it, dusk over a track: a sky from
      // deep blue to orange, a dark verge and the grey road running to the
      // horizon.
      Rgb c;
      if (y < 86 && TitleLetterAt(x, y)) {
        c = {245, 245, 240};
      } else if (y < 86 && (TitleLetterAt(x - 2, y - 2))) {
        c = {20, 20, 40};
      } else if (y < 150) {
        const double t = y / 150.0;
        c = {static_cast<int>(30 + 200 * t), static_cast<int>(40 + 90 * t), static_cast<int>(110 - 60 * t)};
      } else {
        const double half = (y - 150) * 1.1;
        const bool road = std::fabs(x - 128.0) < half;
        const bool line = road && std::fabs(x - 128.0) < 1.0 + (y - 150) * 0.03 && (y / 8) % 2 == 0;
        c = line ? Rgb{220, 220, 210} : road ? Rgb{70, 70, 74} : Rgb{30, 60, 30};
      }
      Put(&rgb, c);
    }
  return WriteSampleFile(root, "data/pic/INTROPIC.raw", rgb);
}

bool WriteCarTextures(const std::string& root) {
  return WriteSkins(root) && WriteTyreTexture(root) && WriteLampTextures(root) && WriteLeaves(root) &&
         WriteIntroPicture(root);
}

SampleDataWriter carTextures("pic/car_textures", WriteCarTextures);

}  // namespace
