// Small font files for tests, written field by field in the KVCHAR layout.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace {

// A KVCHAR file written field by field.
struct FontFile {
  std::string bytes;
  explicit FontFile(int version, const char* magic = "KVCHAR") {
    bytes.append(magic, 6);
    bytes.push_back(0);
    bytes.push_back(static_cast<char>(version));
  }
  void Int(int32_t v) { bytes.append(reinterpret_cast<const char*>(&v), 4); }
  void Float(float v) { bytes.append(reinterpret_cast<const char*>(&v), 4); }
  void Bitmap(int size, uint8_t fill) { bytes.append(size, static_cast<char>(fill)); }
};

// One record with the points, edges, triangles and joins given as flat
// lists (a join: edge A, edge B, flag A, flag B; both sides value 0 and
// angles 0).
inline void Record(FontFile* f, const std::vector<float>& pts, const std::vector<int>& edges, const std::vector<int>& tris,
            const std::vector<int>& joins, int bitmapBytes, uint8_t fill = 0x55) {
  f->Int(static_cast<int>(pts.size() / 2));
  for (float v : pts) f->Float(v);
  f->Int(static_cast<int>(edges.size() / 2));
  for (int v : edges) f->Int(v);
  f->Int(static_cast<int>(tris.size() / 3));
  for (int v : tris) f->Int(v);
  f->Int(static_cast<int>(joins.size() / 4));
  for (size_t i = 0; i + 3 < joins.size(); i += 4) {
    for (int k = 0; k < 4; ++k) f->Int(joins[i + k]);
    for (int side = 0; side < 2; ++side) {
      f->Int(7);
      f->Float(0.0f);
      f->Float(0.0f);
    }
  }
  f->Bitmap(bitmapBytes, fill);
}

inline int BitmapBytes(int version) { return version >= 210 ? 100 : version >= 143 ? 64 : 0; }

// A whole file of `records` glyphs, each a triangle of width 3.5.
inline FontFile MakeFont(int version, int records) {
  FontFile f(version);
  for (int i = 0; i < records; ++i)
    Record(&f, {0.5f, 0.0f, 3.5f, 0.0f, 2.0f, 9.0f}, {0, 1}, {0, 1, 2}, {}, BitmapBytes(version));
  return f;
}

}  // namespace
