/*
 * Loads the vector font into GlyphTable, derives its measurements and fills its shapes as
 * triangles. LoadGlyphs reads and checks the records through ReadGlyph, then Glyph::Prepare works
 * out advances, edge angles and the curves of the joins. Rasterise relies on those results: it
 * cuts each join into slices and passes every triangle through FillLanded to the software fill,
 * using the shared TriX and TriY. GetTextWidth needs only the advances, so it must agree with how
 * text is spaced when drawn.
 */
#include "gfx/glyph_font.h"
#include "base/sim_math.h"

#include <cmath>
#include <utility>
#include <cstring>

#include "base/binary_file.h"
#include "gfx/engine/display_setup.h"
#include "gfx/software_fill.h"

Glyph GlyphTable[GLYPH_COUNT];
char SymbolText[4][2];
int GlyphJoinSlices = 7;

namespace {

// Glyph points lie in the 7 x 9 box; anything far outside it (or not a
// number) is a damaged file.
constexpr float kPointLimit = 64.0f;

float HalfLength(const GlyphPoint* p, const GlyphEdge& e) {
  float dx = p[e.second].x - p[e.first].x;
  float dy = p[e.second].y - p[e.first].y;
  return 0.5f * std::sqrt(dx * dx + dy * dy);
}

GlyphPoint Midpoint(const GlyphPoint* p, const GlyphEdge& e) {
  return {0.5f * (p[e.first].x + p[e.second].x), 0.5f * (p[e.first].y + p[e.second].y)};
}

// A divisor that is never zero: a zero-length edge gives a flat stroke
// instead of infinities.
float Safe(float d) { return d != 0.0f ? d : 1.0f; }

// +h when (flag 1 and side 1) or (flag not 1 and side 0), else -h.
float SignedHalf(float h, int flag, int q) { return ((flag == 1 && q == 1) || (flag != 1 && q == 0)) ? h : -h; }

}  // namespace

// A "^" at the very end of the text is not a code, because the next character is then the
// terminating zero. "^8" gives 8, while "^9" gives -1 and counts as ordinary text.
int ColourCodeAt(const char* text, int i) {
  if (text[i] != '^') return -1;
  char d = text[i + 1];
  return (d >= '0' && d <= '8') ? d - '0' : -1;
}

// Describes the stroke as a straight spine from p0 to p1 plus a cross vector that turns from va
// into vb. Each side is then a cubic r(s) saying how many cross vectors it lies from the spine.
// The edge angles must be set before this runs.
void GlyphJoin::Prepare(const GlyphPoint* points, const GlyphEdge* edges) {
  const GlyphEdge& A = edges[edgeA];
  const GlyphEdge& B = edges[edgeB];
  float hA = HalfLength(points, A), hB = HalfLength(points, B);
  GlyphPoint mA = Midpoint(points, A), mB = Midpoint(points, B);
  float tA = flagA == 1 ? A.angle : A.angle + kPi;
  float tB = flagB == 1 ? B.angle : B.angle + kPi;
  float uA[2] = {std::cos(tA), std::sin(tA)};
  // Side 0 runs from the start of A to the end of B, as the flags orient them. Reversing B's
  // direction makes both cross vectors point from side 0 towards side 1.
  float uB[2] = {-std::cos(tB), -std::sin(tB)};
  auto gap = [&](float s) {
    float dx = (mB.x + s * hB * uB[0]) - (mA.x + s * hA * uA[0]);
    float dy = (mB.y + s * hB * uB[1]) - (mA.y + s * hA * uA[1]);
    return std::sqrt(dx * dx + dy * dy);
  };
  // The spine joins whichever pair of matching edge ends lies closer together, so it coincides
  // with one side at both ends; a tie takes +1.
  float sStar = gap(-1.0f) < gap(1.0f) ? -1.0f : 1.0f;
  p0[0] = mA.x + sStar * hA * uA[0];
  p0[1] = mA.y + sStar * hA * uA[1];
  p1[0] = mB.x + sStar * hB * uB[0];
  p1[1] = mB.y + sStar * hB * uB[1];
  va[0] = 2.0f * hA * uA[0];
  va[1] = 2.0f * hA * uA[1];
  vb[0] = 2.0f * hB * uB[0];
  vb[1] = 2.0f * hB * uB[1];
  for (int k = 0; k < 2; ++k) {
    // The flags cancel out here: side 0 always gets -hA and +hB, side 1 the opposite. With flagA 1
    // and k 0, the q passed is 0 and the result is -hA, which is the first point of edge A, as in
    // SideStart.
    float vA = SignedHalf(hA, flagA, flagA == 1 ? k : 1 - k);
    float vB = SignedHalf(hB, flagB, flagB == 1 ? 1 - k : k);
    float t0 = (vA - sStar * hA) / Safe(2.0f * hA);
    float t1 = (-sStar * hB - vB) / Safe(2.0f * hB);
    // The side's velocity at s = 0 if r stayed at t0; w1 is the same at s = 1 with t1. The slopes
    // given to the cubic cancel its part along the edge and put the tangent of the slant in its
    // place, so an angle of 0 leaves or meets the edge at a right angle.
    float w0[2] = {(p1[0] + t0 * vb[0]) - (p0[0] + t0 * va[0]), (p1[1] + t0 * vb[1]) - (p0[1] + t0 * va[1])};
    float w1[2] = {(p1[0] + t1 * vb[0]) - (p0[0] + t1 * va[0]), (p1[1] + t1 * vb[1]) - (p0[1] + t1 * va[1])};
    float len0 = std::sqrt(w0[0] * w0[0] + w0[1] * w0[1]);
    float len1 = std::sqrt(w1[0] * w1[0] + w1[1] * w1[1]);
    float along0 = w0[0] * std::cos(tA) + w0[1] * std::sin(tA) + std::tan(side[k].startAngle) * len0;
    float along1 = w1[0] * std::cos(tB) + w1[1] * std::sin(tB) - std::tan(side[k].endAngle) * len1;
    side[k].r.SetHermite(t0, t1, -along0 / Safe(2.0f * hA), along1 / Safe(2.0f * hB));
  }
}

GlyphPoint GlyphJoin::SideStart(const GlyphPoint* points, const GlyphEdge* edges, int k) const {
  const GlyphEdge& A = edges[edgeA];
  bool first = (flagA == 1) == (k == 0);
  return points[first ? A.first : A.second];
}

GlyphPoint GlyphJoin::SideEnd(const GlyphPoint* points, const GlyphEdge* edges, int k) const {
  const GlyphEdge& B = edges[edgeB];
  bool second = (flagB == 1) == (k == 0);
  return points[second ? B.second : B.first];
}

// Interpolates the spine point and the cross vector at s, then moves r cross vectors away from the
// spine. Prepare must have filled the cubic.
GlyphPoint GlyphJoin::SidePoint(int k, float s) const {
  const FloatCubic& c = side[k].r;
  float r = ((c.a * s + c.b) * s + c.c) * s + c.d;
  float mx = p0[0] + (p1[0] - p0[0]) * s, my = p0[1] + (p1[1] - p0[1]) * s;
  float dx = va[0] + (vb[0] - va[0]) * s, dy = va[1] + (vb[1] - va[1]) * s;
  return {mx + dx * r, my + dy * r};
}

Glyph::~Glyph() { Release(); }

// Clear nulls the pointers after the deletes, so a second call, or the destructor after
// FreeGlyphs, deletes nothing twice. The advance, bitmap width and bitmap are left as they were.
void Glyph::Release() {
  delete[] points;
  delete[] edges;
  delete[] triangles;
  delete[] joins;
  Clear();
}

void Glyph::Clear() {
  pointCount = edgeCount = triangleCount = joinCount = 0;
  points = nullptr;
  edges = nullptr;
  triangles = nullptr;
  joins = nullptr;
  atlas = 0;
  uLeft = uRight = vTop = vBottom = 0.0f;
}

void Glyph::Prepare() {
  // Starting at 1 gives an empty glyph a width too, and keeps the bitmap at least one pixel wide:
  // 9 x 1 / 7 rounds to 1. An advance of 7 gives the full 9.
  advance = 1.0f;
  for (int i = 0; i < pointCount; ++i)
    if (points[i].x > advance) advance = points[i].x;
  bitmapWidth = static_cast<int32_t>(std::lround(9.0f * advance / 7.0f));
  if (bitmapWidth > GLYPH_MAX_BITMAP_WIDTH) bitmapWidth = GLYPH_MAX_BITMAP_WIDTH;
  for (int i = 0; i < edgeCount; ++i) {
    const GlyphPoint& a = points[edges[i].first];
    const GlyphPoint& b = points[edges[i].second];
    edges[i].angle = std::atan2(b.y - a.y, b.x - a.x);
  }
  // Comes after the edge loop because the joins read the angles computed there.
  for (int i = 0; i < joinCount; ++i) joins[i].Prepare(points, edges);
}

namespace {

// Maps glyph units to fill coordinates. The y axis is flipped: y = 9 lands on oy, the top, and y =
// 0 on oy + sy.
struct Placement {
  long ox, oy, sx, sy;
  void Land(const GlyphPoint& p, int* X, int* Y) const {
    *X = static_cast<int>(std::lround(ox + sx * p.x / 7.0f));
    *Y = static_cast<int>(std::lround(oy + sy * (1.0f - p.y / 9.0f)));
  }
};

// The fill draws a triangle whose vertices run from the top one with the
// next on the left; triangles stored the other way round (join slices take
// either turn, depending on their flags) are turned over so that every one
// is filled.
void FillLanded(const Placement& at, const GlyphPoint& a, const GlyphPoint& b, const GlyphPoint& c,
                uint32_t colour) {
  at.Land(a, &TriX[0], &TriY[0]);
  at.Land(b, &TriX[1], &TriY[1]);
  at.Land(c, &TriX[2], &TriY[2]);
  // With y running downwards, a positive cross product means the second vertex lies to the right.
  // For (0,0), (4,0), (0,4) it is 16, so the last two vertices change places.
  long cross = static_cast<long>(TriX[1] - TriX[0]) * (TriY[2] - TriY[0]) -
               static_cast<long>(TriX[2] - TriX[0]) * (TriY[1] - TriY[0]);
  if (cross > 0) {
    std::swap(TriX[1], TriX[2]);
    std::swap(TriY[1], TriY[2]);
  }
  FillTriangle(colour);
}

}  // namespace

void Glyph::Rasterise(float x, float y, float size, float height, uint32_t colour) const {
  Placement at;
  // The span from -1 to 1 becomes 4 x ScreenWidth steps, four to a pixel, so edges keep fractions
  // of a pixel. On a 512-pixel target, a size of 0.3125 gives sx = 320, or 80 pixels.
  at.ox = std::lround((x + 1.0f) * 2.0f * ScreenWidth);
  at.oy = std::lround((y + 1.0f) * 2.0f * ScreenHeight);
  at.sx = std::lround(2.0f * ScreenWidth * size);
  at.sy = std::lround(2.0f * ScreenHeight * height);
  for (int i = 0; i < triangleCount; ++i) {
    const GlyphTriangle& t = triangles[i];
    FillLanded(at, points[t.p[0]], points[t.p[1]], points[t.p[2]], colour);
  }
  int n = GlyphJoinSlices > 0 ? GlyphJoinSlices : 1;
  for (int j = 0; j < joinCount; ++j) {
    const GlyphJoin& join = joins[j];
    GlyphPoint p0 = join.SideStart(points, edges, 0), p1 = join.SideStart(points, edges, 1);
    for (int i = 1; i <= n; ++i) {
      GlyphPoint q0, q1;
      // The last slice ends on the glyph's own points instead of the evaluated cubic, so the
      // stroke meets the neighbouring triangles without a rounding gap.
      if (i == n) {
        q0 = join.SideEnd(points, edges, 0);
        q1 = join.SideEnd(points, edges, 1);
      } else {
        float s = static_cast<float>(i) / n;
        q0 = join.SidePoint(0, s);
        q1 = join.SidePoint(1, s);
      }
      FillLanded(at, p0, p1, q1, colour);
      FillLanded(at, p0, q1, q0, colour);
      p0 = q0;
      p1 = q1;
    }
  }
}

namespace {

bool ReadCount(BinaryFile* f, int32_t* count) {
  *count = ReadInt(f);
  // Refusing negative or huge counts here keeps them from reaching the array allocations in
  // ReadGlyph.
  return *count >= 0 && *count <= GLYPH_MAX_ITEMS;
}

bool InRange(int32_t index, int32_t count) { return index >= 0 && index < count; }

// Reads one glyph record into g (empty on entry); false when the record is
// damaged. Whatever was read stays owned by g.
bool ReadGlyph(BinaryFile* f, Glyph* g, int version) {
  int32_t n;
  if (!ReadCount(f, &n)) return false;
  g->points = new GlyphPoint[n > 0 ? n : 1];
  g->pointCount = n;
  for (int i = 0; i < n; ++i) {
    float x = ReadFloat(f), y = ReadFloat(f);
    // Written as a negated test so that a NaN, for which every comparison is false, is refused as
    // well.
    if (!(std::fabs(x) <= kPointLimit && std::fabs(y) <= kPointLimit)) return false;
    g->points[i] = {x, y};
  }
  int32_t e;
  if (!ReadCount(f, &e)) return false;
  g->edges = new GlyphEdge[e > 0 ? e : 1];
  g->edgeCount = e;
  for (int i = 0; i < e; ++i) {
    GlyphEdge& edge = g->edges[i];
    edge.first = ReadInt(f);
    edge.second = ReadInt(f);
    edge.angle = 0.0f;
    if (!InRange(edge.first, n) || !InRange(edge.second, n)) return false;
  }
  int32_t t;
  if (!ReadCount(f, &t)) return false;
  g->triangles = new GlyphTriangle[t > 0 ? t : 1];
  g->triangleCount = t;
  for (int i = 0; i < t; ++i)
    for (int k = 0; k < 3; ++k) {
      g->triangles[i].p[k] = ReadInt(f);
      if (!InRange(g->triangles[i].p[k], n)) return false;
    }
  int32_t j;
  if (!ReadCount(f, &j)) return false;
  g->joins = new GlyphJoin[j > 0 ? j : 1]();
  g->joinCount = j;
  for (int i = 0; i < j; ++i) {
    GlyphJoin& join = g->joins[i];
    join.edgeA = ReadInt(f);
    join.edgeB = ReadInt(f);
    join.flagA = ReadInt(f);
    join.flagB = ReadInt(f);
    for (GlyphJoinSide& side : join.side) {
      side.value = ReadInt(f);
      side.startAngle = ReadFloat(f);
      side.endAngle = ReadFloat(f);
      if (!std::isfinite(side.startAngle) || !std::isfinite(side.endAngle)) return false;
    }
    if (!InRange(join.edgeA, e) || !InRange(join.edgeB, e)) return false;
  }
  // Older files fill only the first 64 bytes or none; the rest stays zero because ReleaseAll
  // cleared the bitmaps before loading.
  if (version >= 143) ReadBytes(f, g->bitmap, version >= 210 ? 100 : 64);
  return true;
}

void ReleaseAll() {
  for (Glyph& g : GlyphTable) {
    g.Release();
    std::memset(g.bitmap, 0, sizeof g.bitmap);
  }
}

}  // namespace

int LoadGlyphs(const char* path, Screen* screen) {
  for (int i = 0; i < 4; ++i) {
    SymbolText[i][0] = static_cast<char>(156 + i);
    SymbolText[i][1] = 0;
  }
  BinaryFile f;
  int extra = 0, version = 0;
  OpenBinaryFile(&f, screen, path, "KVCHAR", &extra, &version, FONT_VERSION);
  // Returning before ReleaseAll leaves a previously loaded font in place when the file does not
  // open.
  if (f.file == nullptr) return 0;
  ReleaseAll();
  // With 99 records, codes from 131 up stay empty, among them the symbols 156 to 159, but Prepare
  // still gives them an advance of 1.
  int records = version >= 246 ? GLYPH_COUNT : 99;
  bool ok = true;
  for (int i = 0; i < records && ok; ++i) ok = ReadGlyph(&f, &GlyphTable[i], version);
  CloseBinaryFile(&f);
  if (!ok) {
    ReleaseAll();
    for (Glyph& g : GlyphTable) g.Prepare();
    return 0;
  }
  for (Glyph& g : GlyphTable) g.Prepare();
  return 1;
}

void FreeGlyphs() {
  for (Glyph& g : GlyphTable) g.Release();
}

float GetTextWidth(const char* text, float size) {
  float units = 0.0f;
  for (int i = 0; text[i];) {
    if (ColourCodeAt(text, i) >= 0) {
      i += 2;
      continue;
    }
    // The cast matters where char is signed: code 156 would otherwise be negative and be skipped
    // as a control character.
    uint8_t c = static_cast<uint8_t>(text[i++]);
    if (c >= 32) units += GlyphTable[c - 32].advance + 0.65f;
  }
  // Takes off the gap after the last character. "^3A" with an advance of 6 for A sums to 6.65,
  // leaving 6 units.
  return (units - 0.65f) * size / 7.0f;
}
