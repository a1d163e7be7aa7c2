// The glyph font: one vector font for every interface text.
//
// Each glyph is an outline in a box 7 units wide and 9 high (x right, y up
// from the baseline of the box): points, cross edges between two points,
// filled triangles and curved strokes ("joins") that sweep from one cross
// edge to another. A small coverage bitmap of each glyph serves the painter
// of the host console. The table holds 224 glyphs for the codes 32..255
// (code c uses glyph c - 32); it is loaded once from "data\abc\abc.abc".
//
// KVCHAR file (little-endian, the common 8-byte header, versions up to 246):
// glyph records for codes 32, 33, ...: 224 of them at version 246, 99 (codes
// 32..130) at 245 or lower. A record is: int32 N, N x (float x, float y);
// int32 E, E x (int32 first, int32 second); int32 T, T x three int32 point
// indices; int32 J, J x (int32 edge A, int32 edge B, int32 flag A, int32
// flag B, then two sides of (int32 value, float start angle, float end
// angle)); then from version 143 the coverage bitmap: 64 bytes up to
// version 209, 100 bytes from 210.
#pragma once
#include <cstdint>

#include "base/cubic_segment.h"

struct Screen;

constexpr int GLYPH_COUNT = 224;           // codes 32..255
constexpr int GLYPH_BITMAP_SIZE = 100;     // bytes of coverage per glyph
constexpr int GLYPH_BITMAP_ROWS = 11;      // rows of the coverage bitmap
constexpr int GLYPH_MAX_BITMAP_WIDTH = 9;  // pixels
constexpr int FONT_VERSION = 246;
// Largest count of points, edges, triangles or joins one glyph may hold; a
// file asking for more is refused.
constexpr int GLYPH_MAX_ITEMS = 4096;

struct GlyphPoint {
  float x;  // glyph units, 0..7 to the right
  float y;  // glyph units, 0..9 upwards
};

// The points of a glyph (an array it owns).
class GlyphPointList {
 public:
  int32_t pointCount = 0;
  GlyphPoint* points = nullptr;  // owned, pointCount entries
};

struct GlyphEdge {
  int32_t first;   // point index
  int32_t second;  // point index
  float angle;     // radians, atan2 of second - first (computed at load)
};

struct GlyphTriangle {
  int32_t p[3];  // point indices of a filled triangle
};

// One side of a curved stroke.
struct GlyphJoinSide {
  int32_t value;     // kept as read; nothing draws from it
  float startAngle;  // radians: the slant where the side leaves edge A
  float endAngle;    // radians: the slant where the side meets edge B
  FloatCubic r;      // r(s), s in 0..1: position across the stroke (computed)
};

// A curved stroke between two cross edges of a glyph.
struct GlyphJoin {
  int32_t edgeA;   // edge index where the stroke starts
  int32_t edgeB;   // edge index where the stroke ends
  int32_t flagA;   // 1: edge A taken from its first point to its second, else reversed
  int32_t flagB;   // the same for edge B
  float p0[2];     // spine start, glyph units (computed)
  float p1[2];     // spine end (computed)
  float va[2];     // vector across edge A (computed)
  float vb[2];     // vector across edge B (computed)
  GlyphJoinSide side[2];

  // Works out the spine, the cross vectors and the two side cubics from the
  // edges of the glyph (whose angles are already computed).
  void Prepare(const GlyphPoint* points, const GlyphEdge* edges);
  // The glyph's own points where side k starts (at edge A) and ends (at
  // edge B).
  GlyphPoint SideStart(const GlyphPoint* points, const GlyphEdge* edges, int k) const;
  GlyphPoint SideEnd(const GlyphPoint* points, const GlyphEdge* edges, int k) const;
  // The point of side k at sweep parameter s (0..1).
  GlyphPoint SidePoint(int k, float s) const;
};

class Glyph : public GlyphPointList {
 public:
  virtual ~Glyph();
  // Frees every array and zeroes every count and the atlas fields.
  virtual void Release();

  // Zeroes every count, array pointer and atlas field without freeing.
  void Clear();
  // Computes the advance, the bitmap width, the edge angles and the joins.
  void Prepare();
  // Fills the triangles and join slices into the software fill target in
  // the 16-bit colour. x, y: top-left corner, size: width of the 7-unit box,
  // height: height of the 9-unit box, all in screen units (-1..1) of the
  // target.
  void Rasterise(float x, float y, float size, float height, uint32_t colour) const;

  int32_t edgeCount = 0;
  GlyphEdge* edges = nullptr;          // owned
  int32_t triangleCount = 0;
  GlyphTriangle* triangles = nullptr;  // owned
  int32_t joinCount = 0;
  GlyphJoin* joins = nullptr;          // owned
  int32_t bitmapWidth = 0;             // pixels, 1..9 (computed)
  float advance = 0.0f;                // glyph units: the largest point x, at least 1 (computed)
  int32_t atlas = 0;                   // font atlas 0..4 holding the glyph
  float uLeft = 0.0f, uRight = 0.0f;   // the glyph's cell in that atlas (0..1)
  float vTop = 0.0f, vBottom = 0.0f;
  uint8_t bitmap[GLYPH_BITMAP_SIZE] = {};  // 11 rows of bitmapWidth bytes, top row first
};

extern Glyph GlyphTable[GLYPH_COUNT];

// The four one-character symbol texts written at every load: the characters
// 156 (scroll left), 157 (scroll right), 158 (up arrow) and 159 (down
// arrow), each followed by a zero.
extern char SymbolText[4][2];

// Slices per join when rasterising (7 for the atlas and the plates).
extern int GlyphJoinSlices;

// Writes the symbol texts, reads the font file (a message box opens on the
// screen, when given, for a file that does not open or has the wrong header)
// and prepares every glyph. A file with counts or indices out of range, or
// that ends early, is refused: the table is left empty. 1 on success, 0 on
// failure.
int LoadGlyphs(const char* path = "data\\abc\\abc.abc", Screen* screen = nullptr);

// Releases all 224 glyphs.
void FreeGlyphs();

// Width of a text in screen units at character size `size`: the sum of
// (advance + 0.65) x size / 7 over characters of code 32 or above outside
// colour codes, minus one gap of 0.65 x size / 7.
float GetTextWidth(const char* text, float size);

// 0..8 when text[i] starts a colour code ("^" and a digit 0..8), else -1.
int ColourCodeAt(const char* text, int i);
