// "data\abc\abc.abc" ("KVCHAR", version 246): the glyph font, built from
// the stroke recipes of glyph_font_shapes.cpp. Every stroke segment becomes
// a quad of two filled triangles half a stroke wide on each side, extended
// by half a stroke at both ends so that joints close; the coverage bitmap
// of each glyph is sampled from the same triangles.
#include <algorithm>
#include "base/sim_math.h"
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "base/binary_file.h"
#include "glyph_font_shapes.h"
#include "sample_data.h"

namespace {

constexpr float kHalfStroke = 0.5f;  // glyph units
// The recipes are drawn on a roomy grid; the font is narrowed to this share
// of it so that all 224 glyphs fit into the five atlases.
constexpr float kNarrow = 0.64f;

struct Pt {
  float x, y;
};

struct Outline {
  std::vector<Pt> points;
  std::vector<int> triangles;  // three point indices each, counter-clockwise (y up)
};

void AddTriangle(Outline* o, Pt a, Pt b, Pt c) {
  float cross = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
  if (std::fabs(cross) < 1e-6f) return;
  if (cross < 0) std::swap(b, c);
  int base = static_cast<int>(o->points.size());
  o->points.push_back(a);
  o->points.push_back(b);
  o->points.push_back(c);
  for (int i = 0; i < 3; ++i) o->triangles.push_back(base + i);
}

void AddQuad(Outline* o, Pt a, Pt b, Pt c, Pt d) {
  // a b c d around the quad; shares its four points between two triangles.
  int base = static_cast<int>(o->points.size());
  Pt q[4] = {a, b, c, d};
  float cross = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
  if (cross < 0) std::swap(q[1], q[3]);
  for (Pt p : q) o->points.push_back(p);
  int t[6] = {0, 1, 2, 0, 2, 3};
  for (int i : t) o->triangles.push_back(base + i);
}

void AddSegment(Outline* o, Pt a, Pt b) {
  float dx = b.x - a.x, dy = b.y - a.y;
  float len = std::sqrt(dx * dx + dy * dy);
  if (len < 1e-4f) {
    dx = 1.0f;
    dy = 0.0f;
  } else {
    dx /= len;
    dy /= len;
  }
  float ex = dx * kHalfStroke, ey = dy * kHalfStroke;  // along
  float nx = -ey, ny = ex;                             // across
  Pt s = {a.x - ex, a.y - ey}, e = {b.x + ex, b.y + ey};
  AddQuad(o, {s.x + nx, s.y + ny}, {s.x - nx, s.y - ny}, {e.x - nx, e.y - ny}, {e.x + nx, e.y + ny});
}

void AddPolyline(Outline* o, const std::vector<Pt>& line) {
  if (line.size() == 1) AddSegment(o, line[0], line[0]);
  for (size_t i = 1; i < line.size(); ++i) AddSegment(o, line[i - 1], line[i]);
}

std::vector<Pt> ArcPoints(float cx, float cy, float rx, float ry, float a0, float a1) {
  int steps = std::max(2, static_cast<int>(std::fabs(a1 - a0) / 15.0f + 0.5f));
  std::vector<Pt> line;
  for (int i = 0; i <= steps; ++i) {
    float a = (a0 + (a1 - a0) * i / steps) * kPi / 180.0f;
    line.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
  }
  return line;
}

// The strokes of a recipe, each a list of centre-line points; filled
// triangles and the advance come separately.
struct Recipe {
  std::vector<std::vector<Pt>> strokes;
  std::vector<std::vector<Pt>> fills;
  float width = 0.0f;
};

Recipe ParseRecipe(const std::string& text) {
  Recipe r;
  std::stringstream items(text);
  std::string item;
  while (std::getline(items, item, ';')) {
    std::stringstream in(item);
    std::string op;
    in >> op;
    std::vector<float> numbers;
    std::string word;
    while (in >> word) {
      std::stringstream parts(word);
      std::string n;
      while (std::getline(parts, n, ',')) numbers.push_back(std::stof(n));
    }
    std::vector<Pt> pts;
    for (size_t i = 0; i + 1 < numbers.size(); i += 2) pts.push_back({numbers[i], numbers[i + 1]});
    if (op == "P" || op == "D") r.strokes.push_back(pts);
    if (op == "F") r.fills.push_back(pts);
    if (op == "A" && numbers.size() == 6)
      r.strokes.push_back(ArcPoints(numbers[0], numbers[1], numbers[2], numbers[3], numbers[4], numbers[5]));
    if (op == "W" && !numbers.empty()) r.width = numbers[0];
  }
  return r;
}

void ForEachPoint(Recipe* r, void (*fn)(Pt*, float, float), float a, float b) {
  for (auto& s : r->strokes)
    for (Pt& p : s) fn(&p, a, b);
  for (auto& s : r->fills)
    for (Pt& p : s) fn(&p, a, b);
}

void AddAccent(Recipe* r, GlyphAccent accent) {
  float lo = 1e9f, hi = -1e9f, top = -1e9f;
  for (auto& s : r->strokes)
    for (Pt& p : s) {
      lo = std::min(lo, p.x);
      hi = std::max(hi, p.x);
      top = std::max(top, p.y);
    }
  bool capital = top > 7.0f;
  if (capital && accent != ACCENT_CEDILLA) {
    // Capitals shrink towards the baseline to leave room above them.
    ForEachPoint(r, [](Pt* p, float, float) { p->y = 2.0f + (p->y - 2.0f) * 0.75f; }, 0, 0);
  }
  float cx = (lo + hi) / 2;
  if (cx < 1.5f) {
    ForEachPoint(r, [](Pt* p, float d, float) { p->x += d; }, 1.5f - cx, 0);
    cx = 1.5f;
  }
  float yb = capital ? 7.9f : 7.2f, h = capital ? 0.5f : 1.0f;
  auto& s = r->strokes;
  switch (accent) {
    case ACCENT_GRAVE: s.push_back({{cx - 0.6f, yb + h}, {cx + 0.4f, yb}}); break;
    case ACCENT_ACUTE: s.push_back({{cx - 0.4f, yb}, {cx + 0.6f, yb + h}}); break;
    case ACCENT_CIRCUMFLEX: s.push_back({{cx - 1.0f, yb}, {cx, yb + h}, {cx + 1.0f, yb}}); break;
    case ACCENT_CARON: s.push_back({{cx - 1.0f, yb + h}, {cx, yb}, {cx + 1.0f, yb + h}}); break;
    case ACCENT_TILDE:
      s.push_back({{cx - 1.2f, yb}, {cx - 0.5f, yb + h}, {cx + 0.5f, yb}, {cx + 1.2f, yb + h}});
      break;
    case ACCENT_DIAERESIS:
      s.push_back({{cx - 0.9f, yb + h / 2}});
      s.push_back({{cx + 0.9f, yb + h / 2}});
      break;
    case ACCENT_RING: s.push_back(ArcPoints(cx, capital ? 8.1f : 7.8f, 0.5f, capital ? 0.3f : 0.5f, 0, 360)); break;
    case ACCENT_CEDILLA: s.push_back({{cx, 2.0f}, {cx, 1.3f}, {cx - 0.7f, 0.6f}}); break;
    case ACCENT_DOT: s.push_back({{cx, yb + h / 2}}); break;
    case ACCENT_NONE: break;
  }
}

Outline BuildOutline(int code) {
  GlyphShape shape = GlyphShapeFor(code);
  Outline o;
  if (shape.recipe.empty()) return o;
  Recipe r = ParseRecipe(shape.recipe);
  ForEachPoint(&r, [](Pt* p, float k, float) { p->x = kHalfStroke + (p->x - kHalfStroke) * k; }, kNarrow, 0);
  r.width *= kNarrow;
  if (shape.accent != ACCENT_NONE) AddAccent(&r, shape.accent);
  for (auto& s : r.strokes) AddPolyline(&o, s);
  for (auto& f : r.fills)
    if (f.size() == 3) AddTriangle(&o, f[0], f[1], f[2]);
  // The advance is the largest point x: an invisible point sets it.
  if (r.width > 0.0f) o.points.push_back({r.width, 0.0f});
  for (Pt& p : o.points) {
    p.x = std::max(0.0f, std::min(7.0f, p.x));
    p.y = std::max(0.0f, std::min(9.0f, p.y));
  }
  return o;
}

bool Inside(const Outline& o, float x, float y) {
  for (size_t t = 0; t + 2 < o.triangles.size(); t += 3) {
    const Pt& a = o.points[o.triangles[t]];
    const Pt& b = o.points[o.triangles[t + 1]];
    const Pt& c = o.points[o.triangles[t + 2]];
    float d0 = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
    float d1 = (c.x - b.x) * (y - b.y) - (c.y - b.y) * (x - b.x);
    float d2 = (a.x - c.x) * (y - c.y) - (a.y - c.y) * (x - c.x);
    if (d0 >= 0 && d1 >= 0 && d2 >= 0) return true;
  }
  return false;
}

// 11 rows of width columns; a pixel is 7 / 9 glyph units wide and 9 / 11
// high, sampled 4 x 4.
void BuildBitmap(const Outline& o, uint8_t bitmap[100]) {
  float advance = 1.0f;
  for (const Pt& p : o.points) advance = std::max(advance, p.x);
  int width = std::min(9, static_cast<int>(std::lround(9.0f * advance / 7.0f)));
  for (int i = 0; i < 100; ++i) bitmap[i] = 0;
  for (int row = 0; row < 11; ++row)
    for (int col = 0; col < width; ++col) {
      int hits = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
          float x = (col + (sx + 0.5f) / 4) * 7.0f / 9.0f;
          float y = 9.0f - (row + (sy + 0.5f) / 4) * 9.0f / 11.0f;
          hits += Inside(o, x, y);
        }
      bitmap[row * width + col] = static_cast<uint8_t>(hits * 255 / 16);
    }
}

bool WriteGlyphFont(const std::string& root) {
  if (!MakeSampleFolder(root, "data/abc")) return false;
  std::string path = root + "/data/abc/abc.abc";
  BinaryFile f;
  CreateBinaryFile(&f, nullptr, path.c_str(), "KVCHAR", 0, 246);
  if (f.file == nullptr) {
    std::fprintf(stderr, "cannot create %s\n", path.c_str());
    return false;
  }
  for (int code = 32; code < 256; ++code) {
    Outline o = BuildOutline(code);
    WriteInt(&f, static_cast<int>(o.points.size()));
    for (const Pt& p : o.points) {
      WriteFloat(&f, p.x);
      WriteFloat(&f, p.y);
    }
    WriteInt(&f, 0);  // cross edges: used only by curved strokes
    WriteInt(&f, static_cast<int>(o.triangles.size() / 3));
    for (int i : o.triangles) WriteInt(&f, i);
    WriteInt(&f, 0);  // curved strokes: every stroke here is made of straight segments
    uint8_t bitmap[100];
    BuildBitmap(o, bitmap);
    WriteBytes(&f, bitmap, 100);
  }
  CloseBinaryFile(&f);
  return true;
}

SampleDataWriter glyphFont("abc/abc", WriteGlyphFont);

}  // namespace
