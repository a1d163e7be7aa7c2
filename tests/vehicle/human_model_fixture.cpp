/*
 * Writes human model and animation files for the tests, one value after another in the order the
 * loader reads them. Each part comes first with its own 3D object, then each body with its boxes,
 * its joint and, in newer versions, its animations and crowd poses. Counts are written as the
 * fixture gives them, even where the data that follows does not match, which is how a test gets a
 * damaged file. The order and width of the writes are therefore the format itself: one value added
 * or dropped shifts everything behind it.
 */
#include "human_model_fixture.h"

#include <cstdio>
#include <cstring>

#include "base/binary_file.h"
#include "gfx/object3d.h"
#include "gfx/object3d_write.h"

namespace {

// Rounds to the nearest step, halves away from zero, as the cast alone would cut towards zero. For
// 0.2 m: 13107.2 + 0.5 is cut to 13107.
int Fix(double metres) { return static_cast<int>(metres * 65536.0 + (metres < 0 ? -0.5 : 0.5)); }

// Each frame is one float and then, per bone, nine matrix values and three of position, so with
// three bones it takes 4 + 3 * 48 = 148 bytes. A negative frame count is written as it is, with no
// frames behind it.
void WriteAnim(BinaryFile* f, int frames, int bones) {
  WriteInt(f, 7);        // animWord
  WriteFloat(f, 2.5f);   // animScale
  WriteInt(f, frames);
  for (int i = 0; i < frames; ++i) {
    WriteFloat(f, static_cast<float>(i));
    for (int b = 0; b < bones; ++b) {
      const int m[9] = {65536, 0, 0, 0, 65536, 0, 0, 0, 65536};
      for (int e : m) WriteInt(f, e);
      WriteInt(f, i * 65536);
      WriteInt(f, b * 65536);
      WriteInt(f, 0);
    }
  }
}

// One untextured surface on both sides (as read and mirrored twin).
void AddPlainSurface(Object3D* o) {
  o->surfaces.count = 1;
  o->surfaces.items = new SurfaceEntry[1]();
  std::snprintf(o->surfaces.items[0].name, sizeof o->surfaces.items[0].name, "body");
  o->surfaces.items[0].texture = 255;
  o->surfaces.items[0].scaleU = o->surfaces.items[0].scaleV = 64;
  o->mappings.count = 1;
  o->mappings.items = new TextureMapping[1]();
  o->mappings.items[0].frontSurface = 0;
  o->mappings.items[0].backSurface = 0;
  o->mappingSlots[0].mapping = 0;
}

void MakeObject(Object3D* o, const HumanFixture& x) {
  InitObject3D(o);
  std::snprintf(o->name, sizeof o->name, "figure");
  o->lodCount = static_cast<uint16_t>(x.lodCount);
  o->pointCount = 8;
  o->points = new ObjectPoint[8]();
  // The bits of i choose the corner: bit 0 the side in x, bit 1 in y and bit 2 in z. Point 5 is
  // thus at (0.25, -0.05, 1.05) m.
  for (int i = 0; i < 8; ++i) {
    o->points[i].part = static_cast<uint8_t>(x.pointPart);
    o->points[i].flags = POINT_HAS_TWIN;
    o->points[i].position = {Fix(0.2 + (i & 1 ? 0.05 : -0.05)), Fix(i & 2 ? 0.05 : -0.05), Fix(1.0 + (i & 4 ? 0.05 : -0.05))};
  }
  static const int FACES[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  o->triangleCount = 12;
  o->triangles = new ObjectTriangle[12]();
  // Each face of four corners is cut into two triangles that share its first corner: {0, 2, 3, 1}
  // gives (0, 2, 3) and (0, 3, 1).
  for (int f = 0; f < 6; ++f)
    for (int k = 0; k < 2; ++k) {
      ObjectTriangle& t = o->triangles[f * 2 + k];
      t.flags = TRI_HAS_TWIN;
      t.corners[0] = static_cast<uint16_t>(FACES[f][0]);
      t.corners[1] = static_cast<uint16_t>(FACES[f][k + 1]);
      t.corners[2] = static_cast<uint16_t>(FACES[f][k + 2]);
    }
  o->mappingSlotCount = 1;
  o->mappingSlots = new MappingSlot[1]();
  // Files before version 242 store colours and surfaces in older forms
  // than the writer writes: their objects hold no points or triangles, and
  // one mapping of no surface.
  if (x.version < 242) {
    o->pointCount = o->triangleCount = 0;
    o->mappings.count = 1;
    o->mappings.items = new TextureMapping[1]();
    o->mappings.items[0].frontSurface = o->mappings.items[0].backSurface = -1;
    return;
  }
  // Must come after the mapping slot is allocated, because it writes to slot 0.
  AddPlainSurface(o);
  const int rows = x.colourRows;
  if (rows > 0) o->colours.Allocate(rows, 1);
  for (int r = 0; r < rows; ++r) {
    // Red is 100 plus the row, so a test can tell from a vertex which row a figure was made from.
    o->colours.entries[r].colour = {static_cast<uint8_t>(100 + r), 50, 50, 0};
    std::snprintf(o->colours.entries[r].name, sizeof o->colours.entries[r].name, "suit");
  }
}

}  // namespace

void HumanFixture::Write(const std::string& path) const {
  BinaryFile f;
  CreateBinaryFile(&f, nullptr, path.c_str(), "KVHSYS", 0, version);
  WriteInt(&f, partCount);
  for (int p = 0; p < partCount; ++p) {
    WriteInt(&f, partKind);
    WriteInt(&f, partBody);
    WriteFloat(&f, 1.7f);
    Object3D o;
    MakeObject(&o, *this);
    WriteObject3D(&o, &f);
  }
  WriteInt(&f, bodyCount);
  for (int b = 0; b < bodyCount; ++b) {
    WriteFloat(&f, 1000.0f);
    WriteInt(&f, boxCount);
    // Box 0: 0.1 x 0.2 x 0.3 half extents at the origin; box 1 mirrored.
    const float half[2][3] = {{0.1f, 0.2f, 0.3f}, {0.05f, 0.05f, 0.15f}};
    const double x0[2] = {0.0, 0.2};
    const float angleZ[2] = {0.0f, 0.3f};
    for (int i = 0; i < 2; ++i) {
      WriteInt(&f, i == 1 ? 1 : 0);
      for (float h : half[i]) WriteFloat(&f, h);
      WriteInt(&f, Fix(x0[i]));
      WriteInt(&f, 0);
      WriteInt(&f, Fix(1.0));
      WriteFloat(&f, angleZ[i]);
      WriteFloat(&f, 0.0f);
      WriteFloat(&f, 0.0f);
      // The length is passed because the last of the four bytes is zero and would otherwise end
      // the string.
      WriteBytes(&f, "\x10\x20\x30\x00", 4);
    }
    WriteInt(&f, 1);
    WriteInt(&f, 0);          // type
    WriteInt(&f, 1);          // mirrored
    // The boxes' centres are at z = 1.0 m, so an anchor at 1.1 m lies 0.1 m above them.
    WriteInt(&f, Fix(0.15));  // anchor
    WriteInt(&f, 0);
    WriteInt(&f, Fix(1.1));
    WriteFloat(&f, 0.0f);
    WriteFloat(&f, 0.0f);
    WriteFloat(&f, 0.0f);
    WriteFloat(&f, 90.0f);
    WriteFloat(&f, 30.0f);
    WriteInt(&f, 0);
    WriteInt(&f, jointBoxB);
    // Leaves out everything after the last body's joint, so a loader of this version meets the end
    // of the file where it expects the animation count.
    if (cutShort && b == bodyCount - 1) break;
    if (version > 120) {
      WriteInt(&f, animCount);
      // At most 18 animations are written even if the count says more, so a count of 19 is already
      // wrong by itself.
      for (int a = 0; a < animCount && a < 18; ++a) WriteAnim(&f, frameCount, FIXTURE_BONES);
      WriteInt(&f, crowdPoseCount);
      for (int c = 0; c < crowdPoseCount; ++c) {
        WriteInt(&f, 4);  // blended
        WriteInt(&f, 5);
        WritePaddedString(&f, "wave", 16);
        WriteAnim(&f, 1, FIXTURE_BONES);
        WriteAnim(&f, 1, FIXTURE_BONES);
        WriteFloat(&f, 0.25f);
        WriteFloat(&f, 0.75f);
      }
    }
  }
  CloseBinaryFile(&f);
}

void WriteFixtureAnim(const std::string& path, int frames, int bones) {
  BinaryFile f;
  // The file holds a single animation in the same layout as those inside a model file, behind its
  // own header.
  CreateBinaryFile(&f, nullptr, path.c_str(), "KVANIM", 0, 247);
  WriteAnim(&f, frames, bones);
  CloseBinaryFile(&f);
}
