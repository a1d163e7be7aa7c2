// Small 3D objects and hand-made "KVEOBJ" records for the object and mesh
// tests.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/binary_file.h"
#include "gfx/object3d.h"

namespace fixtures {

constexpr int32_t M = 65536;  // one metre in 16.16

// Little-endian bytes.
struct Bytes {
  // Values are appended with no padding between them, so a writer has to put in any filler bytes
  // itself.
  std::string data;
  // Only the low byte is kept: -1 is written as FF and 256 as 00.
  void U8(int v) { data += static_cast<char>(v & 0xFF); }
  void U16(int v) {
    // Low byte first, so 0x1234 becomes 34 12. Bits above the sixteenth are dropped without
    // notice.
    U8(v);
    U8(v >> 8);
  }
  void S32(int32_t v) {
    // The shift is done on the unsigned value, so negative numbers give their two's complement
    // bytes.
    for (int i = 0; i < 4; ++i) U8(static_cast<int>(static_cast<uint32_t>(v) >> (8 * i)));
  }
  // Exactly size bytes: the text (which may hold zero bytes), then zeros.
  void Text(const std::string& text, int size) {
    // Text longer than size is cut, and text of exactly size bytes has no zero after it.
    for (int i = 0; i < size; ++i) U8(i < static_cast<int>(text.size()) ? text[i] : 0);
  }
};

// The fields of one record as a test writes it in an older form.
struct Entry {
  int r, g, b, flags;
  std::string name;
};
struct Point {
  int flags;
  int32_t x, y, z;
  int part = 0;
};
struct Tri {
  int flags;
  int colourSlot;
  int level;
  int mappingSlot;
  int c0, c1, c2;
};
struct Surface {
  std::string name;
  std::string textureName;  // files before version 242
  int texture;              // files from version 242
  int orientation, skyFlag, scaleU, scaleV, offsetU, offsetV;
  int surfaceFlags = 0;
};
struct Mapping {
  std::string name;
  int kind;
  int32_t sMin, sMax, tMin, tMax;
  int32_t front, back;
};
// The defaults describe an object with one colour entry and no geometry. WriteRecord writes as
// many entries as the list holds, so a test that changes rows or slots has to supply rows x slots
// entries to match.
struct Record {
  std::string name = "obj";
  int flags = 0;
  int type = 3;
  int lodCount = 1;
  std::vector<int32_t> distances = {50 * M};
  int shareLod = 0;
  int angles[4] = {0, 0, 0, 0};
  int32_t centre[3] = {0, 0, 0};
  int rows = 1;
  int slots = 1;
  std::vector<Entry> entries = {{200, 100, 50, 0, "M1"}};
  std::vector<Point> points;
  std::vector<Tri> triangles;
  std::vector<std::pair<int, int>> mappingSlots;  // files from version 177
  std::vector<std::string> textures;
  std::vector<Surface> surfaces;
  std::vector<Mapping> mappings;
  // A vector may be declared here with the type still incomplete, which C++17 allows.
  std::vector<Record> children;
};

// Writes the record as a file of version v lays it out.
inline void WriteRecord(Bytes* b, const Record& r, int v) {
  if (v >= 47) b->Text(r.name, 16);
  if (v >= 2) b->U16(r.flags);
  if (v >= 5) b->U16(r.type);
  if (v >= 58) {
    b->U16(r.lodCount);
    if (v >= 97) b->U16(static_cast<int>(r.mappingSlots.size()));
    // Writes exactly lodCount distances: missing ones become 0 and surplus ones are left out.
    for (int i = 0; i < r.lodCount; ++i) b->S32(i < static_cast<int>(r.distances.size()) ? r.distances[i] : 0);
  }
  // The slot count moves: before version 185 it stands here and the row count follows the child
  // count, while from 185 both come after the centre.
  if (v < 185) b->U16(r.slots);
  b->U16(static_cast<int>(r.points.size()));
  b->U16(static_cast<int>(r.triangles.size()));
  b->U16(static_cast<int>(r.children.size()));
  if (v <= 3) {
    // Versions 2 and 3 have a single zero word here, and versions 0 and 1 have nothing.
    if (v >= 2) b->U16(0);
  } else {
    if (v < 185) b->U16(r.rows);
    if (v >= 97) b->U16(r.shareLod);
  }
  if (v >= 3)
    for (int a : r.angles) b->U16(a);
  if (v >= 1)
    for (int32_t c : r.centre) b->S32(c);
  if (v >= 185) {
    b->U16(r.rows);
    b->U16(r.slots);
  }
  for (const Entry& e : r.entries) {
    b->U8(e.r);
    b->U8(e.g);
    b->U8(e.b);
    b->U8(e.flags);
    // Names take 8 bytes up to version 231 and 12 after it, so "M1" is followed by six or ten
    // zeros.
    if (v >= 35) b->Text(e.name, v <= 231 ? 8 : 12);
  }
  for (const Point& p : r.points) {
    b->U8(p.flags);
    b->U8(p.part);
    // Two filler bytes bring the point to 16 bytes in all.
    b->U16(0);
    b->S32(p.x);
    b->S32(p.y);
    b->S32(p.z);
  }
  for (const Tri& t : r.triangles) {
    b->U16(t.flags);
    b->U16(t.colourSlot);
    b->U8(t.level);
    b->U8(t.mappingSlot);
    b->U16(t.c0);
    b->U16(t.c1);
    b->U16(t.c2);
  }
  if (v >= 159)
    for (auto [value, mapping] : r.mappingSlots) {
      if (v >= 177) {
        b->U16(value);
        b->U16(mapping);
      } else {
        // Versions 159 to 176 have 36 bytes per slot in place of the pair. The filler is not zero,
        // so it would show up if a reader took it for data.
        for (int i = 0; i < 36; ++i) b->U8(0x5A);
      }
    }
  b->S32(static_cast<int32_t>(r.textures.size()));
  for (const std::string& t : r.textures) {
    b->S32(0);
    // Going through c_str ends the text at its first zero byte, unlike the names above, which are
    // written whole.
    b->Text(t.c_str(), 16);
  }
  b->S32(static_cast<int32_t>(r.surfaces.size()));
  for (const Surface& s : r.surfaces) {
    b->Text(s.name.c_str(), 16);
    if (v < 242) b->Text(s.textureName.c_str(), 16);
    if (v >= 224) {
      b->U8(s.surfaceFlags);
      b->U8(s.orientation);
      // From version 242 a surface names its texture by this index. Versions 224 to 241 still use
      // the name written above, so the byte holds a filler value there.
      b->U8(v >= 242 ? s.texture : 0x77);
      b->U8(s.skyFlag);
      b->U8(s.scaleU);
      b->U8(s.scaleV);
      b->U8(s.offsetU);
      b->U8(s.offsetV);
    } else {
      // The older form has five 32-bit values and no place for the sky flag or the surface flags,
      // which are dropped.
      b->S32(s.orientation);
      b->S32(s.scaleU);
      b->S32(s.scaleV);
      b->S32(s.offsetU);
      b->S32(s.offsetV);
    }
  }
  b->S32(static_cast<int32_t>(r.mappings.size()));
  for (const Mapping& m : r.mappings) {
    b->Text(m.name.c_str(), 16);
    b->U8(m.kind);
    b->U8(0);
    b->U8(0);
    b->U8(0);
    b->S32(m.sMin);
    b->S32(m.sMax);
    b->S32(m.tMin);
    b->S32(m.tMax);
    b->S32(m.front);
    b->S32(m.back);
  }
  // Children follow their parent's whole record, each with its own children directly after it, all
  // in the same version.
  for (const Record& c : r.children) WriteRecord(b, c, v);
}

// A whole "KVEOBJ" file of version v.
inline std::string ObjectFile(const Record& r, int v) {
  Bytes b;
  b.Text("KVEOBJ", 6);
  b.U8(0);
  // The version takes one byte, which limits v to 255; the header is eight bytes long.
  b.U8(v);
  WriteRecord(&b, r, v);
  return b.data;
}

// Reads a record from memory with the given flags; returns ReadObject3D's
// result.
inline int ReadFromBytes(Object3D* object, const std::string& body, int v, int standalone, int farDefaults) {
  BinaryFile f;
  f.mode = BF_MEMORY;
  // The file reads straight from the string's memory, so body has to stay unchanged until the read
  // is done. It must start at the record, without the file header, which is why v is passed
  // separately.
  f.cursor = reinterpret_cast<const uint8_t*>(body.data());
  f.end = f.cursor + body.size();
  return ReadObject3D(object, &f, v, standalone, farDefaults);
}

// The record without the eight-byte header, in the form ReadFromBytes takes.
inline std::string RecordBytes(const Record& r, int v) {
  Bytes b;
  WriteRecord(&b, r, v);
  return b.data;
}

// ---------------------------------------------------------------------------
// Objects built in memory

inline void SetName(char* field, int size, const char* text) {
  std::memset(field, 0, size);
  // Copies no terminator: a name as long as the field fills it to the last byte, and a longer one
  // is cut.
  std::memcpy(field, text, std::min<size_t>(std::strlen(text), size));
}

// Sizes the object's arrays; everything zero.
inline void Shape(Object3D* o, int points, int triangles, int rows, int slots) {
  InitObject3D(o);
  o->lodCount = 1;
  o->lodDistance[0] = 100 * M;
  o->pointCount = static_cast<uint16_t>(points);
  o->triangleCount = static_cast<uint16_t>(triangles);
  // A count of zero leaves the pointer null and allocates nothing.
  o->points = points ? new ObjectPoint[points]() : nullptr;
  o->triangles = triangles ? new ObjectTriangle[triangles]() : nullptr;
  // Triangles start with mapping slot 0, so one zeroed slot has to exist for them to refer to.
  o->mappingSlotCount = 1;
  o->mappingSlots = new MappingSlot[1]();
  o->colours.Allocate(rows, slots);
}

inline void SetPoint(Object3D* o, int i, int32_t x, int32_t y, int32_t z, int flags = 0) {
  // The index is not checked; Shape must have been called with more than i points.
  o->points[i].position = {x, y, z};
  o->points[i].flags = static_cast<uint8_t>(flags);
}

inline void SetTri(Object3D* o, int i, int a, int b, int c, int colourSlot = 0, int flags = 0, int level = 0) {
  ObjectTriangle* t = &o->triangles[i];
  t->corners[0] = static_cast<uint16_t>(a);
  t->corners[1] = static_cast<uint16_t>(b);
  t->corners[2] = static_cast<uint16_t>(c);
  t->colourSlot = static_cast<uint16_t>(colourSlot);
  t->flags = static_cast<uint16_t>(flags);
  t->level = static_cast<uint8_t>(level);
}

// One surface with one texture and one mapping of the kind that uses it
// for both sides.
inline void AddPlainSurface(Object3D* o, const char* texture, int kind = 2) {
  // Old arrays are released first, so this can be called again to replace the surface. The object
  // must already be initialised.
  ClearCountedArray(&o->textures);
  ClearCountedArray(&o->surfaces);
  ClearCountedArray(&o->mappings);
  o->textures.count = 1;
  o->textures.items = new TextureEntry[1]();
  SetName(o->textures.items[0].name, 16, texture);
  o->surfaces.count = 1;
  o->surfaces.items = new SurfaceEntry[1]();
  SetName(o->surfaces.items[0].name, 16, "paint");
  o->surfaces.items[0].scaleU = 64;
  o->surfaces.items[0].scaleV = 64;
  o->mappings.count = 1;
  o->mappings.items = new TextureMapping[1]();
  TextureMapping* m = &o->mappings.items[0];
  SetName(m->name, 16, "map");
  m->kind = static_cast<uint8_t>(kind);
  // The range from -1 to +1 m matches the extent of the cube below.
  m->sMin = -M;
  m->sMax = M;
  m->tMin = -M;
  m->tMax = M;
  // Both sides refer to entry 0, the only surface there is.
  m->frontSurface = 0;
  m->backSurface = 0;
}

// A cube of side 2 m about the origin: 8 points, 12 outward-facing
// triangles in one colour, one surface.
inline void MakeCube(Object3D* o, int colourForTop = 0) {
  // One row of two colour slots, so that the top can be given a colour apart from the other faces.
  Shape(o, 8, 12, 1, 2);
  SetName(o->name, 16, "cube");
  int i = 0;
  // x changes fastest and z slowest, which gives the numbering below: point 5 is at x = +1, y =
  // -1, z = +1.
  for (int z : {-1, 1})
    for (int y : {-1, 1})
      for (int x : {-1, 1}) SetPoint(o, i++, x * M, y * M, z * M);
  // Points: index = (x > 0) + 2 (y > 0) + 4 (z > 0).
  const int faces[6][4] = {
      {0, 2, 3, 1},  // bottom z = -1 (seen from below, counter-clockwise)
      {4, 5, 7, 6},  // top
      {0, 1, 5, 4},  // y = -1
      {2, 6, 7, 3},  // y = +1
      {0, 4, 6, 2},  // x = -1
      {1, 3, 7, 5},  // x = +1
  };
  int t = 0;
  for (int f = 0; f < 6; ++f) {
    const int colour = (f == 1) ? colourForTop : 0;
    // Each face is cut along the diagonal from its first to its third corner, so the bottom
    // becomes (0, 2, 3) and (0, 3, 1) and both keep the face's winding.
    SetTri(o, t++, faces[f][0], faces[f][1], faces[f][2], colour);
    SetTri(o, t++, faces[f][0], faces[f][2], faces[f][3], colour);
  }
  SetColour(&o->colours.entries[0].colour, 200, 100, 50);
  SetColour(&o->colours.entries[1].colour, 10, 20, 30);
  AddPlainSurface(o, "body");
}

}  // namespace fixtures
